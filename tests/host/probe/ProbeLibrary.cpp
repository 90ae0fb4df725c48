int ProbeLibraryValue()
{
    return 41;
}

// Visible in the static library's own object, hidden once linked into the module.
extern "C" __attribute__((visibility("default"))) int ProbeLibraryExport()
{
    return 3;
}
