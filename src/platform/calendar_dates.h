// Dates of the Gregorian calendar for the date pickers and the month calendar: month
// lengths, weekdays, and stepping a date by days and months.
#pragma once

#include "platform/date_time_picker.h"

// The earliest and latest years the pickers show.
constexpr int first_calendar_year = 1601;
constexpr int last_calendar_year = 9999;

int days_in_month(int year, int month);
// Whether a date names a day: a month from 1 to 12 and a day within it.
bool valid_date(const SYSTEMTIME& date);
// "January" for month 1 to "December"; "Sunday" for weekday 0 to "Saturday".
const char* month_name(int month);
const char* day_name(int weekday);
extern const char* const month_names[12];
extern const char* const day_names[7];
// 0 for Sunday to 6 for Saturday.
int weekday_of(int year, int month, int day);
// The date with its weekday set from its year, month and day.
SYSTEMTIME with_weekday(SYSTEMTIME date);
// The date moved by days, and by months (the day kept within the new month); the time of
// day stays. A step beyond the pickers' years leaves the date as it was.
SYSTEMTIME add_days(SYSTEMTIME date, int days);
SYSTEMTIME add_months(SYSTEMTIME date, int months);
// Whether two times fall on the same day.
bool same_day(const SYSTEMTIME& a, const SYSTEMTIME& b);
