// The identification banner that ZVX_GetInfo sends: maker, legal notice with
// year and version, the library's name token, rights notice. The preview
// recognises it by this exact text.
#pragma once

namespace zvx::commands {

inline constexpr char kBanner[] =
    "ZORVEX Label Systems Co., Ltd.\r\n"
    "ZORVEX label printer library (c) 2024, version 1.0.0\r\n"
    "ZVXLABJDLL,\r\n"
    "All rights reserved.\r\n";

}  // namespace zvx::commands
