/*
 * Keeps one shared identity record and derives from it the version, build and date texts. The
 * build code comes from the compile date of this source file. The version text wraps the build
 * code, and get_version_date() decodes the code back into a calendar date. init_product_identity()
 * has to fill the record before the macros or the version date can give useful text, since both
 * read its fields. The last functions describe the operating system in the same text layout for
 * Windows and for other kernels.
 */
#include "core/application_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <sys/utsname.h>

#include "core/folders.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/registry_values.h"

namespace {

const char* const product_short_form = "qb";
const char* const product_url = "https://www.korvath-systems.com/quimbelorn";
const char* const product_copyright = "Copyright (c) 2011 Korvath Systems. All rights reserved.";
const char* const support_address = "support@korvath-systems.com";

// The date this file was compiled, the date the build carries.
void build_date(int& year, int& month, int& day) {
    // Three letters per month, so the offset divided by 3 is the month less one: "Mar" is found at
    // 6, and 6 / 3 + 1 gives 3.
    static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;  // "Mmm dd yyyy"
    month = int((strstr(months, CString(date, 3)) - months) / 3) + 1;
    // A day below 10 is padded with a space in __DATE__, which atoi skips.
    day = atoi(date + 4);
    year = atoi(date + 7);
}

}  // namespace

cl_application_data& get_application_data() {
    static cl_application_data data;
    return data;
}

void init_product_identity() {
    cl_application_data& data = get_application_data();
    data.product_name = "Quimbelorn";
    data.registry_key_name = "Quimbelorn";
    data.application_folder_name.Empty();
    data.debug_folder = "Quimbelorn\\kv_debug";
    data.vendor = "Korvath Systems";
    data.version = get_version_string();
    data.build = get_build_string();
    data.version_number = "11";
    data.url = product_url;
    data.copyright = product_copyright;
    data.support_mail_name = "Korvath Support Request";
    data.support_mail_address = support_address;
}

CString get_product_name() { return "Quimbelorn"; }

// Packs the date into a letter for the year, a letter for the month and two digits for the day,
// then adds the short form. 5 March 2011 gives char(75) = 'K', 'A' + 2 = 'C' and "05", so
// "KC05qb". get_version_date() undoes the same arithmetic, so both must change together.
CString get_build_string() {
    int year = 0, month = 0, day = 0;
    build_date(year, month, day);
    return format_text("%c%c%02d%s", char(year - 1936), char('A' + month - 1), day, product_short_form);
}

CString get_version_string() { return format_text("%s%s %s", "", "", get_build_string().c_str()); }

CString get_version_text() { return get_version_string(); }

// Decodes the build code once and keeps the result in version_date; later calls return that text
// even if build has changed since. A build of two characters or fewer has no day part and leaves
// the date as it is. Throws std::invalid_argument when month or day is out of range.
CString cl_application_data::get_version_date() {
    if (!version_date.IsEmpty() || build.GetLength() <= 2) return version_date;
    int month = build[1] - 'A' + 1;
    // atoi stops at the first letter, so "05qb" reads as 5.
    int day = atoi(build.Mid(2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        throw std::invalid_argument("invalid date in the build code " + build.str());
    tm date{};
    // tm counts years from 1900: 'K' is 75, and 75 + 1936 - 1900 = 111, which is 2011.
    date.tm_year = build[0] + 1936 - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // Lets mktime work out whether daylight saving applies on that day.
    date.tm_isdst = -1;
    time_t when = mktime(&date);
    if (when == time_t(-1)) throw std::invalid_argument("invalid date in the build code " + build.str());
    char text[256] = {};
    strftime(text, sizeof(text), get_user_locale().long_date_format, localtime_r(&when, &date));
    version_date = text;
    return version_date;
}

// Translates first, unless told not to, so a translation may carry macros of its own. The
// replacements then run in order over the whole text, so a macro inside an inserted value is
// expanded too if its turn comes later.
CString cl_application_data::replace_macros(const CString& text, bool no_translate) {
    CString result = no_translate ? text : get_language_handler().translate(text);
    if (result.IsEmpty() || result.Find('%') < 0) return result;
    result.Replace("%APP%", product_name);
    result.Replace("%COPYRIGHT%", copyright);
    version = get_version_string();
    // Called for its side effect: it fills version_date, which %VERDATE% reads below.
    get_version_date();
    result.Replace("%VER%", version);
    result.Replace("%APPVER%", product_name + " V: " + version);
    result.Replace("%APPINFO%",
                   product_name + " V: " + version + "\r\n" + "Developed by: " + vendor + "\r\n" + copyright);
    result.Replace("%VERDATE%", version_date);
    result.Replace("%BUILD%", build);
    result.Replace("%VENDOR%", vendor);
    result.Replace("%URL%", url);
    result.Replace("%LOGO%", logo);
    // Upper-cased on a copy because MakeUpper changes the string it is called on.
    CString upper_extension = extension;
    result.Replace("%EXT%", upper_extension.MakeUpper());
    // Computer name and module folder are looked up only when the text asks for them.
    if (result.Find("%COMPUTER%") >= 0) result.Replace("%COMPUTER%", get_computer_name());
    if (result.Find("%PATH%") >= 0) result.Replace("%PATH%", get_module_folder());
    return result;
}

CString describe_windows_version(int platform, int major, int minor, int build, const char* service_pack) {
    CString name = format_text("%d%d%02d", platform, major, minor);
    if (platform == 1 && major == 4 && minor == 0) name = "95";
    else if (platform == 1 && major == 4 && minor == 10) name = "98";
    else if (platform == 2 && major == 4) name = "NT 4";
    else if (platform == 2 && major == 5 && minor == 0) name = "2000";
    else if (platform == 2 && major == 5 && minor == 1) name = "XP";
    else if (platform == 2 && major == 5 && minor == 2) name = "2003 Server";
    else if (platform == 2 && major == 6) name = "Vista/2008";
    return format_text("Windows %s Build: %d %s", name.c_str(), build, service_pack);
}

CString get_windows_version_text() {
    // This system is neither of the two Windows lines: its kernel's numbers keep
    // the number name and its name and release stand in the service-pack place.
    utsname system{};
    if (uname(&system) != 0) return describe_windows_version(0, 0, 0, 0, "");
    int major = 0, minor = 0, build = 0;
    // Reading stops at the first part that does not fit and leaves the rest at 0. Release
    // "5.15.0-91-generic" yields 5, 15 and 0.
    sscanf(system.release, "%d.%d.%d", &major, &minor, &build);
    CString description = format_text("%s %s", system.sysname, system.release);
    return describe_windows_version(0, major, minor, build, description);
}

CString get_file_version_text(const char* module_name, bool long_form) {
    // Modules on this system carry no version block.
    return CString("Cannot get version information for: ") + module_name;
}
