// The report generator: from the filled report model to the files the external
// RTF-to-PDF converter reads, the converter run and the CSV launch.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "reports/report_fonts.h"
#include "reports/report_model.h"

class cl_kvreports : public cl_kvreports_data {
public:
    // Writes the pictures, the model image, the RTF file, the table CSV and the key
    // file, then shows the report; stops at the first step that fails.
    void make_report();
    // Writes the support batch file, runs the converter behind the wait dialog and
    // opens the CSV file when the user asked for it.
    void show_report();

    std::vector<cl_kvreports_style> styles;
    CString title;
    CString model_image_name;
    bool pdf_route = false;
    CString pdf_path;
    CString csv_path;
    CString csv_override;
};

// The value of the logo's variable after the user cleared the logo.
inline constexpr char no_logo_image[] = "no_logo_image";

// Page width and height in inches of the page size, after the orientation.
void get_report_page_size(int page_size, int orientation, double& width, double& height);
// Inches as whole points: 72 per inch, rounded half up.
int inches_to_points(double inches);

// The files of a report in the temporary folder.
CString report_rtf_path();
CString report_key_file_path();
CString report_table_csv_path();
CString report_batch_file_path();
