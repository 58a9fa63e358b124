/*
 * Adds days to a date by turning it into one running day count and back, so month ends and leap
 * years need no special case there. The weekday is that count's remainder by seven. Month steps
 * use a count of months instead and then shorten the day to fit. Both kinds of step check the year
 * range and finish by setting the weekday again, so wDayOfWeek agrees with the date returned.
 */
#include "platform/calendar_dates.h"

#include <algorithm>

namespace {

// Days since 1 January 1970 of a date, and back (the proleptic Gregorian calendar).
long long day_number(int year, int month, int day) {
    // Years are counted from 1 March, which puts the leap day last; January and February belong to
    // the year before.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = int(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

void civil_from_days(long long days, int& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const int day_of_era = int(days - era * 146097);
    const int year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int shifted_month = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    year = int(year_of_era + era * 400) + (month <= 2);
}

}  // namespace

const char* const month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const day_names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Wraps round at both ends: month 0 gives December and 13 gives January.
const char* month_name(int month) { return month_names[((month - 1) % 12 + 12) % 12]; }
const char* day_name(int weekday) { return day_names[(weekday % 7 + 7) % 7]; }

int days_in_month(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

bool valid_date(const SYSTEMTIME& date) {
    return date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 &&
           date.wDay <= days_in_month(date.wYear, date.wMonth);
}

int weekday_of(int year, int month, int day) {
    long long number = day_number(year, month, day);
    // The 7 lifts a negative remainder: 31 December 1969 is day -1, so -1 + 7 + 4 = 10, which
    // leaves 3, Wednesday.
    return int(((number % 7) + 7 + 4) % 7);  // 1 January 1970 was a Thursday
}

SYSTEMTIME with_weekday(SYSTEMTIME date) {
    date.wDayOfWeek = WORD(weekday_of(date.wYear, date.wMonth, date.wDay));
    return date;
}

SYSTEMTIME add_days(SYSTEMTIME date, int days) {
    int year = 0, month = 0, day = 0;
    civil_from_days(day_number(date.wYear, date.wMonth, date.wDay) + days, year, month, day);
    // Tested before the narrowing to WORD, which could not hold a negative year.
    if (year < first_calendar_year || year > last_calendar_year) return with_weekday(date);
    date.wYear = WORD(year), date.wMonth = WORD(month), date.wDay = WORD(day);
    return with_weekday(date);
}

SYSTEMTIME add_months(SYSTEMTIME date, int months) {
    // Months since year 0: January 2024 less one month is 24287, which divides back into 2023 and
    // month 12.
    int index = date.wYear * 12 + (date.wMonth - 1) + months;
    int year = index / 12, month = index % 12 + 1;
    if (year < first_calendar_year || year > last_calendar_year) return with_weekday(date);
    date.wYear = WORD(year), date.wMonth = WORD(month);
    date.wDay = WORD(std::min(int(date.wDay), days_in_month(year, month)));
    return with_weekday(date);
}

bool same_day(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}
