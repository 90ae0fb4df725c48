// A library that loads but offers no server entry point.
extern "C" __attribute__((visibility("default"))) int ReinpayNotAServer()
{
    return 0;
}
