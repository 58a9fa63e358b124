// cl_opengl_imager: the off-screen OpenGL renderer of the component preview. It draws
// triangles and loose edges into a bitmap from a camera fitted to the geometry, and
// places the geometry beside the selection before a render.
#pragma once

#include <vector>

#include "core/fpt.h"
#include "platform/win_messages.h"
#include "platform/win_types.h"

typedef struct osmesa_context* OSMesaContext;
struct opengl_library;

class cl_opengl_image_geometry {
public:
    virtual ~cl_opengl_image_geometry() = default;
    virtual fpt get_center() const = 0;
};

class cl_opengl_image_triangle : public cl_opengl_image_geometry {
public:
    fpt get_center() const override;

    COLORREF colour = 0;  // red in the low byte
    fpt positions[3];
    fpt normals[3];
    int edge_flags = 0;  // bit 0: edge 0-1, bit 1: edge 1-2, bit 2: edge 2-0
};

class cl_opengl_image_line : public cl_opengl_image_geometry {
public:
    fpt get_center() const override;

    fpt p1;
    fpt p2;
    COLORREF colour = 0;
};

// A box of minimum and maximum corners.
struct cl_extents {
    fpt minimum;
    fpt maximum;
    fpt size() const { return fpt(maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z); }
    fpt center() const;
};

// The colour the imager stores for a colour given to it: near-white is darkened so that it
// stays visible on the white background.
COLORREF darken_near_white(COLORREF colour);

class cl_opengl_imager {
public:
    cl_opengl_imager() = default;
    ~cl_opengl_imager();
    cl_opengl_imager(const cl_opengl_imager&) = delete;
    cl_opengl_imager& operator=(const cl_opengl_imager&) = delete;

    void set_light(double diffuse, double ambient);
    void set_size(int width, int height);
    void set_background(double red, double green, double blue);
    // Ready for new geometry; the first call makes the context and the first bitmap.
    bool reset(bool keep_model);
    void add_triangle(const fpt positions[3], const fpt normals[3], COLORREF colour, int edge_flags);
    void add_line(const fpt& p1, const fpt& p2, COLORREF colour);
    // The rendered bitmap, which the caller owns from then on, or null.
    HBITMAP render_to_bitmap(bool recompute_camera);
    bool make_current();

    // The camera (preview_camera.cpp).
    void set_view_direction(const fpt& direction);
    void fit_camera(bool recompute);

    // Placement beside the selection (placement.cpp).
    void position_component_around_selection_set();

    bool has_geometry() const { return !model_triangles.empty() || !model_lines.empty(); }
    // The box around every model triangle vertex, and every line end when asked; zero when
    // there are none.
    cl_extents measure_model_extents(bool include_lines) const;
    // Moves every model vertex and line end by the offset.
    void move_model(const fpt& offset);

    int width = 0;
    int height = 0;
    bool initialised = false;
    std::vector<cl_opengl_image_triangle> model_triangles;
    std::vector<cl_opengl_image_line> model_lines;
    std::vector<cl_opengl_image_triangle> fed_triangles;
    std::vector<cl_opengl_image_line> fed_lines;
    COLORREF edge_colour = 0;
    bool single_edge_colour = false;
    double diffuse = 0.0;
    double ambient = 0.0;
    double background[3] = {1.0, 1.0, 1.0};

    // Camera state.
    fpt view_direction = fpt(0, 0, -1);
    fpt up = fpt(0, 1, 0);
    fpt right = fpt(1, 0, 0);
    fpt eye;
    double projected_origin[3] = {0, 0, 0};
    double projected_x_point[3] = {0, 0, 0};
    double x_axis_screen_angle = 0.0;

    // What the placement measured. The imager holds no selection geometry, so the
    // selection extents stay zero.
    cl_extents selection_extents;
    cl_extents model_extents;
    fpt selection_size;
    fpt model_size;
    fpt model_base;

private:
    bool initialise();
    bool create_bitmap_section();
    void delete_bitmap_section();
    bool set_up_screen();
    void apply_lighting();
    bool render(bool recompute_camera);
    void draw_faces();
    void draw_edges();
    void draw_geometry();

    HBITMAP bitmap_ = nullptr;
    HGDIOBJ initial_bitmap_ = nullptr;
    HDC device_context_ = nullptr;
    // The GL functions, from the first initialisation on.
    const opengl_library* gl_ = nullptr;
    OSMesaContext rendering_context_ = nullptr;
    // What the context draws into: rows top-down, bytes blue, green, red, alpha, copied into
    // the bitmap after a render.
    std::vector<BYTE> pixels_;
    int buffer_width_ = 0;
    int buffer_height_ = 0;
    unsigned display_list_ = 0;
};
