// SPDX-License-Identifier: GPL-3.0-or-later
// What every program prints after its version.
#pragma once

namespace tavrin {

inline constexpr const char* kLicenceNotice =
    "Copyright (C) 2026 TavrinMonitor developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace tavrin
