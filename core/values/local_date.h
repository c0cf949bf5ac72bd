// SPDX-License-Identifier: MIT
#pragma once

namespace rimok {

struct LocalDate {
    int year = 1996;
    int month = 1;
    int day = 15;
};

}  // namespace rimok
