#pragma once

// The module is compiled with hidden visibility, and a linker version script can only
// narrow what is visible, never widen it: each function of the export list is declared
// with this mark, and CReinpay.map keeps everything else local.
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))
