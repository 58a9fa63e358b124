// The imager's context, bitmaps and drawing passes. The context is an off-screen Mesa
// context drawing into the imager's own pixel buffer; every render copies the buffer into
// a fresh bitmap that the caller takes.
#include "library/opengl_imager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/message_box.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/gdi.h"
#include "platform/opengl_library.h"

namespace {

void show_failure(const char* message) { do_message_box(message, "ERROR", MB_OK | MB_ICONEXCLAMATION, nullptr); }

// Each channel byte is divided by 255 to reach GL's range of 0 to 1, so 128 becomes about 0.502.
// Alpha stays 1, which under the blend function set in initialise makes a new fragment replace
// what lies below it.
void set_gl_colour(const opengl_library& gl, COLORREF colour) {
    gl.glColor4d(GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0, 1.0);
}

void vertex(const opengl_library& gl, const fpt& point) { gl.glVertex3d(point.x, point.y, point.z); }

// A pending GL error after a drawing pass is shown; the pass still ends normally.
void report_drawing_error(const opengl_library& gl) {
    // glGetError clears the flag it returns, so the check at the end of render does not see an
    // error that was already shown here. While a display list is being compiled the call still
    // runs at once and is not recorded into the list.
    GLenum error = gl.glGetError();
    if (error == GL_NO_ERROR) return;
    const char* name = nullptr;
    switch (error) {
        case GL_INVALID_ENUM: name = "GL_INVALID_ENUM"; break;
        case GL_INVALID_VALUE: name = "GL_INVALID_VALUE"; break;
        case GL_INVALID_OPERATION: name = "GL_INVALID_OPERATION"; break;
        case GL_STACK_OVERFLOW: name = "GL_STACK_OVERFLOW"; break;
        case GL_STACK_UNDERFLOW: name = "GL_STACK_UNDERFLOW"; break;
        case GL_OUT_OF_MEMORY: name = "GL_OUT_OF_MEMORY"; break;
        default: break;
    }
    CString text;
    if (name)
        text.Format("Error rendering triangles. %s", name);
    else
        text.Format("Error rendering triangles. %d", int(error));
    show_failure(text);
}

}  // namespace

fpt cl_opengl_image_triangle::get_center() const {
    return fpt((positions[0].x + positions[1].x + positions[2].x) / 3,
               (positions[0].y + positions[1].y + positions[2].y) / 3,
               (positions[0].z + positions[1].z + positions[2].z) / 3);
}

fpt cl_opengl_image_line::get_center() const { return fpt((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2); }

fpt cl_extents::center() const {
    return fpt((minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2, (minimum.z + maximum.z) / 2);
}

// All three channels must exceed 225 before anything changes, so a strong colour such as (255,
// 255, 0) is kept. Otherwise each channel is scaled by 225/255 in integer arithmetic: pure white
// becomes (225, 225, 225), and (240, 230, 226) becomes (211, 202, 199).
COLORREF darken_near_white(COLORREF colour) {
    int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    if (red <= 225 || green <= 225 || blue <= 225) return colour;
    return RGB(red * 225 / 255, green * 225 / 255, blue * 225 / 255);
}

// The display list belongs to the context, so the context must be current while the list is
// deleted; it is then released and destroyed. A context can only have been created through gl_, so
// testing the context covers both pointers. The bitmap goes before the device context because
// delete_bitmap_section still selects into that device context.
cl_opengl_imager::~cl_opengl_imager() {
    if (rendering_context_) {
        if (display_list_ && make_current()) gl_->glDeleteLists(display_list_, 1);
        gl_->OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
        gl_->OSMesaDestroyContext(rendering_context_);
    }
    delete_bitmap_section();
    if (device_context_) DeleteDC(device_context_);
    if (initial_bitmap_) DeleteObject(initial_bitmap_);
}

// Both values are clamped, so 1.4 is stored as 1. Before initialisation they are only stored, and
// initialise applies them once the context exists.
void cl_opengl_imager::set_light(double diffuse_, double ambient_) {
    diffuse = std::clamp(diffuse_, 0.0, 1.0);
    ambient = std::clamp(ambient_, 0.0, 1.0);
    if (initialised) apply_lighting();
}

void cl_opengl_imager::set_size(int width_, int height_) {
    if (width_ == width && height_ == height) return;
    width = width_;
    height = height_;
    // Without a bitmap, either before the first reset or after render_to_bitmap has handed one
    // out, storing the numbers is enough: the next bitmap is created at that size. With one, the
    // bitmap and the pixel buffer are rebuilt, and the viewport and aspect ratio follow.
    if (!bitmap_) return;
    delete_bitmap_section();
    if (!create_bitmap_section())
        show_failure("Error creating bitmap.");
    else
        set_up_screen();
}

void cl_opengl_imager::set_background(double red, double green, double blue) {
    background[0] = red;
    background[1] = green;
    background[2] = blue;
}

bool cl_opengl_imager::reset(bool keep_model) {
    if (!keep_model) {
        model_triangles.clear();
        model_lines.clear();
        fed_triangles.clear();
        fed_lines.clear();
    }
    // The first call leaves everything to initialise, which makes its own bitmap. Later calls keep
    // the context and renew only the bitmap, the pixel buffer and the projection. A width or
    // height below 1 becomes 100, since create_bitmap_section refuses such a size.
    if (!initialised) return initialise();
    if (width < 1) width = 100;
    if (height < 1) height = 100;
    delete_bitmap_section();
    if (!create_bitmap_section()) {
        show_failure("Error creating bitmap.");
        return false;
    }
    set_up_screen();
    return gl_->glGetError() == GL_NO_ERROR;
}

void cl_opengl_imager::add_triangle(const fpt positions[3], const fpt normals[3], COLORREF colour, int edge_flags) {
    cl_opengl_image_triangle triangle;
    triangle.colour = darken_near_white(colour);
    triangle.edge_flags = edge_flags;
    for (int i = 0; i < 3; ++i) {
        triangle.positions[i] = positions[i];
        triangle.normals[i] = normals[i];
        triangle.normals[i].set_length(1.0);
    }
    // The triangle is stored twice: move_model shifts only the model copy, while the fed copy
    // keeps the coordinates as they were given.
    model_triangles.push_back(triangle);
    fed_triangles.push_back(triangle);
}

void cl_opengl_imager::add_line(const fpt& p1, const fpt& p2, COLORREF colour) {
    cl_opengl_image_line line;
    line.p1 = p1;
    line.p2 = p2;
    line.colour = darken_near_white(colour);
    model_lines.push_back(line);
    fed_lines.push_back(line);
}

HBITMAP cl_opengl_imager::render_to_bitmap(bool recompute_camera) {
    if (!initialised) return nullptr;
    if (!bitmap_) {
        if (!create_bitmap_section()) {
            show_failure("Error creating bitmap.");
            return nullptr;
        }
        set_up_screen();
    }
    // A failed render returns null but keeps bitmap_, so the next attempt draws for the same
    // bitmap.
    if (!render(recompute_camera)) return nullptr;
    // Pending drawing has to be complete before the pixel buffer is read directly.
    gl_->glFinish();
    BITMAP_PIXELS target;
    get_bitmap_pixels(bitmap_, &target);
    // Rows are copied one at a time because the bitmap's stride can differ from the tightly packed
    // buffer. At width 100 a buffer row takes 400 bytes, so row 3 starts at byte 1200.
    for (int row = 0; row < height; ++row)
        memcpy(target.bits + row * target.stride, pixels_.data() + size_t(row) * width * 4, size_t(width) * 4);
    // The bitmap leaves the device context before it is handed over, because GDI does not let a
    // bitmap be deleted or selected elsewhere while it is still selected. Clearing bitmap_ gives
    // up ownership, and the next render creates a new one.
    SelectObject(device_context_, initial_bitmap_);
    return std::exchange(bitmap_, nullptr);
}

// Binds the context to the present address and size of pixels_, so it has to run again whenever
// that buffer is reallocated. Turning OSMESA_Y_UP off puts the top row first, the order in which
// render_to_bitmap copies the rows.
bool cl_opengl_imager::make_current() {
    if (rendering_context_ &&
        gl_->OSMesaMakeCurrent(rendering_context_, pixels_.data(), GL_UNSIGNED_BYTE, buffer_width_, buffer_height_)) {
        gl_->OSMesaPixelStore(OSMESA_Y_UP, 0);
        return true;
    }
    show_failure("Can't Activate The GL Rendering Context.");
    return false;
}

cl_extents cl_opengl_imager::measure_model_extents(bool include_lines) const {
    cl_extents extents;
    bool first = true;
    auto take = [&](const fpt& point) {
        // The first point seeds both corners. Starting from the zero box would pull the origin
        // into the result, and a part spanning x 10 to 20 would measure 0 to 20.
        if (first) {
            extents.minimum = extents.maximum = point;
            first = false;
            return;
        }
        extents.minimum = fpt(std::min(extents.minimum.x, point.x), std::min(extents.minimum.y, point.y),
                              std::min(extents.minimum.z, point.z));
        extents.maximum = fpt(std::max(extents.maximum.x, point.x), std::max(extents.maximum.y, point.y),
                              std::max(extents.maximum.z, point.z));
    };
    for (const cl_opengl_image_triangle& triangle : model_triangles)
        for (const fpt& point : triangle.positions) take(point);
    if (include_lines)
        for (const cl_opengl_image_line& line : model_lines) {
            take(line.p1);
            take(line.p2);
        }
    return extents;
}

// Normals are left alone because a translation does not change directions.
void cl_opengl_imager::move_model(const fpt& offset) {
    auto move = [&](fpt& point) { point = fpt(point.x + offset.x, point.y + offset.y, point.z + offset.z); };
    for (cl_opengl_image_triangle& triangle : model_triangles)
        for (fpt& point : triangle.positions) move(point);
    for (cl_opengl_image_line& line : model_lines) {
        move(line.p1);
        move(line.p2);
    }
}

// The initialised flag is set only after the last step has succeeded. A failed attempt keeps the
// device context, GL functions and rendering context it already obtained, and the next reset
// carries on with those.
bool cl_opengl_imager::initialise() {
    if (width < 1) width = 100;
    if (height < 1) height = 100;
    if (!device_context_) device_context_ = CreateCompatibleDC(nullptr);
    if (!device_context_) {
        show_failure("Can't Create A Device Context.");
        return false;
    }
    delete_bitmap_section();
    // On the first run there is no rendering context yet, so this step only creates the bitmap and
    // sizes the pixel buffer. The make_current call further down then binds the new context to
    // that buffer.
    if (!create_bitmap_section()) {
        show_failure("Unable to create DIB.");
        return false;
    }
    // The GL libraries load with the first preview; without them there is no context.
    if (!gl_) {
        CString reason;
        gl_ = get_opengl_library(&reason);
        if (!gl_) {
            TRACE(TRACE_INFO, "OpenGL is not available: %s", reason.c_str());
            show_failure("Can't Create A GL Rendering Context.");
            return false;
        }
    }
    // The pixel format: blue, green, red and alpha bytes, 24 depth bits, 8 stencil bits, no
    // accumulation buffer.
    if (!rendering_context_) rendering_context_ = gl_->OSMesaCreateContextExt(OSMESA_BGRA, 24, 8, 0, nullptr);
    if (!rendering_context_) {
        show_failure("Can't Create A GL Rendering Context.");
        return false;
    }
    if (!make_current()) return false;
    if (!set_up_screen()) {
        show_failure("Can't Set Up GL Screen.");
        return false;
    }
    gl_->glShadeModel(GL_SMOOTH);
    gl_->glClearColor(GLclampf(background[0]), GLclampf(background[1]), GLclampf(background[2]), 0.5f);
    gl_->glClearDepth(1.0);
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glDepthFunc(GL_LEQUAL);
    gl_->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl_->glEnable(GL_BLEND);
    gl_->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_->glEnable(GL_TEXTURE_2D);
    // The offset pushes filled faces slightly away from the viewer. Edges drawn afterwards through
    // the same vertices then pass the GL_LEQUAL depth test cleanly, where equal depths would leave
    // them broken up by the faces.
    gl_->glEnable(GL_POLYGON_OFFSET_FILL);
    gl_->glPolygonOffset(1.0f, 1.0f);
    if (gl_->glGetError() != GL_NO_ERROR) {
        show_failure("Initialization Failed.");
        return false;
    }
    apply_lighting();
    if (gl_->glGetError() != GL_NO_ERROR) return false;
    initialised = true;
    return true;
}

// The bitmap of the current size, selected into the device context, with the context's
// buffer sized to match.
bool cl_opengl_imager::create_bitmap_section() {
    if (width < 1 || height < 1) return false;
    bitmap_ = create_bitmap(width, height);
    BITMAP_PIXELS target;
    if (!bitmap_ || !get_bitmap_pixels(bitmap_, &target) || !target.bits) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return false;
    }
    // SelectObject returns what was selected before. Only the first such object is the device
    // context's own bitmap, so it is kept once and selected back whenever the imager's bitmap is
    // removed.
    HGDIOBJ previous = SelectObject(device_context_, bitmap_);
    if (!initial_bitmap_) initial_bitmap_ = previous;
    // The assignment can move the buffer in memory, which would leave an existing context drawing
    // to the old address. That is why the function ends by making the context current again.
    pixels_.assign(size_t(width) * height * 4, 0);
    buffer_width_ = width;
    buffer_height_ = height;
    return !rendering_context_ || make_current();
}

void cl_opengl_imager::delete_bitmap_section() {
    if (!bitmap_) return;
    SelectObject(device_context_, initial_bitmap_);
    DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

bool cl_opengl_imager::set_up_screen() {
    if (!gl_) return false;
    // The view angle is 45 degrees vertically, and geometry nearer than 0.1 or farther than 350
    // units from the eye is clipped. A 200 by 100 picture gives an aspect ratio of 2. Modelview is
    // left as the current matrix, so later matrix calls do not alter the projection.
    gl_->glViewport(0, 0, width, height);
    gl_->glMatrixMode(GL_PROJECTION);
    gl_->glLoadIdentity();
    gl_->gluPerspective(45.0, double(width) / (height ? height : 1), 0.1, 350.0);
    gl_->glMatrixMode(GL_MODELVIEW);
    gl_->glLoadIdentity();
    return gl_->glGetError() == GL_NO_ERROR;
}

void cl_opengl_imager::apply_lighting() {
    if (diffuse <= 0) return;
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl_->glEnable(GL_NORMALIZE);
    // Colour material makes the glColor calls of draw_faces set the lit material; without it,
    // lighting would ignore the triangle colours.
    gl_->glEnable(GL_COLOR_MATERIAL);
    gl_->glEnable(GL_LIGHTING);
    GLfloat global_ambient[] = {GLfloat(ambient), GLfloat(ambient), GLfloat(ambient), 1.0f};
    gl_->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);
    GLfloat light_diffuse[] = {GLfloat(diffuse), GLfloat(diffuse), GLfloat(diffuse), 1.0f};
    gl_->glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    // A directional light given under the identity modelview stays fixed to the viewer.
    gl_->glMatrixMode(GL_MODELVIEW);
    gl_->glPushMatrix();
    gl_->glLoadIdentity();
    GLfloat position[] = {1.0f, 1.0f, 1.0f, 0.0f};
    gl_->glLightfv(GL_LIGHT0, GL_POSITION, position);
    gl_->glPopMatrix();
    // Two-sided lighting reverses the normal for back faces, so a triangle seen from behind is
    // shaded as well.
    gl_->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

bool cl_opengl_imager::render(bool recompute_camera) {
    fit_camera(recompute_camera);
    gl_->glClearColor(1.0f, 1.0f, 1.0f, 0.5f);
    gl_->glClearDepth(1.0);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL_LIGHT0 is switched on just for the drawing and off again afterwards, unless it was
    // already on. With diffuse at 0 it is not switched on here.
    bool light_switched_on = !gl_->glIsEnabled(GL_LIGHT0) && diffuse > 0;
    if (light_switched_on) gl_->glEnable(GL_LIGHT0);
    // The first render draws and records at the same time; later ones replay the recording.
    // Vertices, colours and the edge setting are therefore those of the first render, so geometry
    // has to be fed and moved into place before it. The camera is fitted outside the list and can
    // change between renders. If no list can be allocated, the geometry is drawn directly.
    if (!display_list_) {
        display_list_ = gl_->glGenLists(1);
        if (display_list_) {
            gl_->glNewList(display_list_, GL_COMPILE_AND_EXECUTE);
            draw_geometry();
            gl_->glEndList();
        } else {
            draw_geometry();
        }
    } else {
        gl_->glCallList(display_list_);
    }
    if (light_switched_on) gl_->glDisable(GL_LIGHT0);
    if (gl_->glGetError() != GL_NO_ERROR) {
        cl_trace(__FILE__, __LINE__, "cl_opengl_imager::render", TRACE_INFO).print("lerr != GL_NO_ERROR ");
        return false;
    }
    return true;
}

void cl_opengl_imager::draw_geometry() {
    draw_faces();
    draw_edges();
}

void cl_opengl_imager::draw_faces() {
    if (!initialised || !rendering_context_) return;
    gl_->glColor4d(0, 0, 0, 1);
    // This matches the black set just above, so colour calls are made only where the colour
    // differs from the triangle before.
    COLORREF previous = 0;
    for (const cl_opengl_image_triangle& triangle : model_triangles) {
        if (triangle.colour != previous) {
            set_gl_colour(*gl_, triangle.colour);
            gl_->glBindTexture(GL_TEXTURE_2D, 0);
            previous = triangle.colour;
        }
        gl_->glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            gl_->glNormal3d(triangle.normals[i].x, triangle.normals[i].y, triangle.normals[i].z);
            vertex(*gl_, triangle.positions[i]);
        }
        gl_->glEnd();
    }
    report_drawing_error(*gl_);
}

void cl_opengl_imager::draw_edges() {
    if (!initialised || !rendering_context_) return;
    set_gl_colour(*gl_, edge_colour);
    COLORREF current = edge_colour;
    // Governs the loose lines only; the flagged triangle edges are drawn either way.
    bool show_lines = get_global_variables().get_global_bool("b_show_skp_edges");
    if (!has_geometry()) return;
    gl_->glBegin(GL_LINES);
    for (const cl_opengl_image_triangle& triangle : model_triangles) {
        if (!single_edge_colour && triangle.colour != current) {
            set_gl_colour(*gl_, triangle.colour);
            current = triangle.colour;
        }
        for (int edge = 0; edge < 3; ++edge) {
            // Bit n stands for the edge from vertex n to vertex (n + 1) % 3. Flags of 5 draw edges
            // 0-1 and 2-0 and leave out 1-2, as for the diagonal between two triangles of a flat
            // quad.
            if (!(triangle.edge_flags & (1 << edge))) continue;
            vertex(*gl_, triangle.positions[edge]);
            vertex(*gl_, triangle.positions[(edge + 1) % 3]);
        }
    }
    gl_->glEnd();
    if (show_lines) {
        for (const cl_opengl_image_line& line : model_lines) {
            // The current colour carries over from the triangle edges, so the first line sets a
            // colour only if it differs from the last one used there. Loose lines keep their own
            // colour even when single_edge_colour is set.
            if (line.colour != current) {
                set_gl_colour(*gl_, line.colour);
                current = line.colour;
            }
            gl_->glBegin(GL_LINES);
            vertex(*gl_, line.p1);
            vertex(*gl_, line.p2);
            gl_->glEnd();
        }
    }
    report_drawing_error(*gl_);
}
