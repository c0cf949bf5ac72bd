// SPDX-License-Identifier: MIT
#include "core/dates/national_holidays.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/dates/calendar.h"

namespace rimok {

namespace {

constexpr int kNoEnd = INT_MAX;

// A holiday named by the law: on a fixed day of its month, or (day 0) on the n-th Monday of it, in the
// years from `firstYear` to `lastYear`. The law's own start date cuts the first year further.
struct Rule {
    int month;
    int day;
    int monday;
    int firstYear;
    int lastYear;
};

constexpr Rule kRules[] = {
    {1, 1, 0, kFirstHolidayYear, kNoEnd},    // New Year's Day
    {1, 15, 0, kFirstHolidayYear, 1999},     // Coming of Age Day
    {1, 0, 2, 2000, kNoEnd},                 //   then the second Monday
    {2, 11, 0, 1967, kNoEnd},                // National Foundation Day
    {2, 23, 0, 2020, kNoEnd},                // the Emperor's Birthday of the present reign
    {4, 29, 0, kFirstHolidayYear, kNoEnd},   // the Emperor's Birthday to 1988, then Greenery, then Showa Day
    {5, 3, 0, kFirstHolidayYear, kNoEnd},    // Constitution Day
    {5, 4, 0, 2007, kNoEnd},                 // Greenery Day, on a day of its own
    {5, 5, 0, kFirstHolidayYear, kNoEnd},    // Children's Day
    {7, 20, 0, 1996, 2002},                  // Marine Day
    {7, 0, 3, 2003, 2019},                   //   then the third Monday; moved in 2020 and 2021
    {7, 0, 3, 2022, kNoEnd},                 //
    {8, 11, 0, 2016, 2019},                  // Mountain Day; moved in 2020 and 2021
    {8, 11, 0, 2022, kNoEnd},                //
    {9, 15, 0, 1966, 2002},                  // the day honouring the aged (Keiro no Hi)
    {9, 0, 3, 2003, kNoEnd},                 //   then the third Monday
    {10, 10, 0, 1966, 1999},                 // Health and Sports Day
    {10, 0, 2, 2000, 2019},                  //   then the second Monday; moved in 2020 and 2021
    {10, 0, 2, 2022, kNoEnd},                //
    {11, 3, 0, kFirstHolidayYear, kNoEnd},   // Culture Day
    {11, 23, 0, kFirstHolidayYear, kNoEnd},  // Labour Thanksgiving Day
    {12, 23, 0, 1989, 2018},                 // the Emperor's Birthday of the Heisei reign
};

struct Date {
    int year;
    int month;
    int day;
};

// Days made holidays by laws of their own (weddings, a funeral, enthronements) and the holidays that
// the laws for the games of 2020 and 2021 moved; these count as holidays of the law for the rules below.
constexpr Date kOneOffs[] = {
    {1959, 4, 10}, {1989, 2, 24}, {1990, 11, 12}, {1993, 6, 9},  {2019, 5, 1},  {2019, 10, 22},
    {2020, 7, 23}, {2020, 7, 24}, {2020, 8, 10},  {2021, 7, 22}, {2021, 7, 23}, {2021, 8, 8},
};

constexpr Date kLawStart{1948, 7, 20};
// A holiday on a Sunday gives the next day off from this date on.
constexpr Date kSubstituteStart{1973, 4, 12};
// From this year the substitute is the next day that is no holiday, and a Sunday may be a citizens'
// holiday; before it the substitute was the Monday, and a citizens' holiday never a Sunday.
constexpr int kNextFreeDayYear = 2007;
// A day between two holidays is a citizens' holiday from this date on.
constexpr Date kCitizensHolidayStart{1985, 12, 27};

constexpr bool before(const Date& a, const Date& b) {
    if (a.year != b.year) {
        return a.year < b.year;
    }
    if (a.month != b.month) {
        return a.month < b.month;
    }
    return a.day < b.day;
}

constexpr int nthMonday(int year, int month, int n) {
    const int firstWeekday = calendar::weekday(year, month, 1);
    return 1 + (8 - firstWeekday) % 7 + 7 * (n - 1);
}

// The day in March or September of the equinox, by the formula that the Cabinet Office's announced
// days follow: the mean date drifts by 0.242194 days a year and falls back by one each leap year. The
// leap-year count is an integer division that cuts toward zero, as the formula was published.
int equinoxDay(int year, double in1980Before, double in1980From) {
    const double drift = 0.242194 * (year - 1980);
    if (year < 1980) {
        return static_cast<int>(std::floor(in1980Before + drift - (year - 1983) / 4));
    }
    return static_cast<int>(std::floor(in1980From + drift - (year - 1980) / 4));
}

// The days of one year, indexed by month and day.
class YearDays {
  public:
    explicit YearDays(int year) : year_(year) {}

    int year() const { return year_; }
    bool has(int month, int day) const { return days_[month][day]; }
    void set(int month, int day) {
        if (!before({year_, month, day}, kLawStart)) {
            days_[month][day] = true;
        }
    }

  private:
    int year_;
    bool days_[13][32] = {};
};

YearDays holidaysOfTheLaw(int year) {
    YearDays days(year);
    for (const Rule& rule : kRules) {
        if (year >= rule.firstYear && year <= rule.lastYear) {
            days.set(rule.month, rule.day != 0 ? rule.day : nthMonday(year, rule.month, rule.monday));
        }
    }
    if (year <= kLastEquinoxYear) {
        days.set(3, equinoxDay(year, 20.8357, 20.8431));
        days.set(9, equinoxDay(year, 23.2588, 23.2488));
    }
    for (const Date& date : kOneOffs) {
        if (date.year == year) {
            days.set(date.month, date.day);
        }
    }
    return days;
}

struct Day {
    int month;
    int day;
};

Day nextDay(int year, Day d) {
    if (d.day < calendar::daysInMonth(year, d.month)) {
        return {d.month, d.day + 1};
    }
    return {d.month + 1, 1};
}

Day previousDay(int year, Day d) {
    if (d.day > 1) {
        return {d.month, d.day - 1};
    }
    return {d.month - 1, calendar::daysInMonth(year, d.month - 1)};
}

// Calls `f(month, day)` for every day of the year in order.
template <typename F>
void forEachDay(int year, F f) {
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= calendar::daysInMonth(year, month); ++day) {
            f(month, day);
        }
    }
}

// A holiday of the law on a Sunday gives the next day off: from 2007 the next that is no holiday of
// the law. No holiday of the law falls on 31 December, so a substitute always stays within the year.
void addSubstituteHolidays(const YearDays& law, YearDays& off) {
    const int year = law.year();
    forEachDay(year, [&](int month, int day) {
        if (!law.has(month, day) || calendar::weekday(year, month, day) != 0 ||
            before({year, month, day}, kSubstituteStart)) {
            return;
        }
        Day substitute = nextDay(year, {month, day});
        if (year >= kNextFreeDayYear) {
            while (law.has(substitute.month, substitute.day)) {
                substitute = nextDay(year, substitute);
            }
        }
        off.set(substitute.month, substitute.day);
    });
}

// A day that is no holiday, between two holidays of the law, is a citizens' holiday; before 2007 not
// on a Sunday. Neither 1 January nor 31 December lies between two holidays.
void addCitizensHolidays(const YearDays& law, YearDays& off) {
    const int year = law.year();
    forEachDay(year, [&](int month, int day) {
        if ((month == 1 && day == 1) || (month == 12 && day == 31) || off.has(month, day) ||
            before({year, month, day}, kCitizensHolidayStart)) {
            return;
        }
        if (year < kNextFreeDayYear && calendar::weekday(year, month, day) == 0) {
            return;
        }
        const Day previous = previousDay(year, {month, day});
        const Day following = nextDay(year, {month, day});
        if (law.has(previous.month, previous.day) && law.has(following.month, following.day)) {
            off.set(month, day);
        }
    });
}

}  // namespace

std::array<std::vector<int>, 13> NationalHolidaysOfYear(int year) {
    std::array<std::vector<int>, 13> months;
    if (year < kFirstHolidayYear) {
        return months;
    }
    const YearDays law = holidaysOfTheLaw(year);
    YearDays off = law;
    addSubstituteHolidays(law, off);
    addCitizensHolidays(law, off);
    forEachDay(year, [&](int month, int day) {
        if (off.has(month, day)) {
            months[month].push_back(day);
        }
    });
    return months;
}

std::vector<int> NationalHolidays(int year, int month) {
    if (month < 1 || month > 12) {
        return {};
    }
    return NationalHolidaysOfYear(year)[month];
}

}  // namespace rimok
