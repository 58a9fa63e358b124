// The OpenGL, GLU and off-screen Mesa functions that the component preview draws with,
// reached through libraries loaded when the first preview draws. Most sessions never
// draw one, and Mesa's off-screen library brings a whole compiler with it: linked in, it
// would cost every process that loads the library tens of milliseconds and tens of
// megabytes. The headers give the types and constants; nothing calls their functions
// directly.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

#include "platform/cstring.h"

// Every function the preview calls: the library it comes from and its name.
#define OPENGL_LIBRARY_FUNCTIONS(X)         \
    X(osmesa, OSMesaCreateContextExt)       \
    X(osmesa, OSMesaDestroyContext)         \
    X(osmesa, OSMesaMakeCurrent)            \
    X(osmesa, OSMesaPixelStore)             \
    X(osmesa, glBegin)                      \
    X(osmesa, glBindTexture)                \
    X(osmesa, glBlendFunc)                  \
    X(osmesa, glCallList)                   \
    X(osmesa, glClear)                      \
    X(osmesa, glClearColor)                 \
    X(osmesa, glClearDepth)                 \
    X(osmesa, glColor4d)                    \
    X(osmesa, glDeleteLists)                \
    X(osmesa, glDepthFunc)                  \
    X(osmesa, glDisable)                    \
    X(osmesa, glEnable)                     \
    X(osmesa, glEnd)                        \
    X(osmesa, glEndList)                    \
    X(osmesa, glFinish)                     \
    X(osmesa, glGenLists)                   \
    X(osmesa, glGetDoublev)                 \
    X(osmesa, glGetError)                   \
    X(osmesa, glGetIntegerv)                \
    X(osmesa, glHint)                       \
    X(osmesa, glIsEnabled)                  \
    X(osmesa, glLightModelfv)               \
    X(osmesa, glLightModeli)                \
    X(osmesa, glLightfv)                    \
    X(osmesa, glLoadIdentity)               \
    X(osmesa, glMatrixMode)                 \
    X(osmesa, glNewList)                    \
    X(osmesa, glNormal3d)                   \
    X(osmesa, glPolygonMode)                \
    X(osmesa, glPolygonOffset)              \
    X(osmesa, glPopMatrix)                  \
    X(osmesa, glPushMatrix)                 \
    X(osmesa, glShadeModel)                 \
    X(osmesa, glVertex3d)                   \
    X(osmesa, glViewport)                   \
    X(glu, gluLookAt)                       \
    X(glu, gluPerspective)                  \
    X(glu, gluProject)

// The functions, each a pointer of the type its header declares.
struct opengl_library {
#define OPENGL_LIBRARY_POINTER(library, name) decltype(&::name) name = nullptr;
    OPENGL_LIBRARY_FUNCTIONS(OPENGL_LIBRARY_POINTER)
#undef OPENGL_LIBRARY_POINTER
};

// The files the functions come from.
struct opengl_library_names {
    CString osmesa = "libOSMesa.so.8";
    CString glu = "libGLU.so.1";
};

// Loads the two libraries and resolves every function; false when a library or any
// function is missing, with the reason in error. The off-screen library is loaded first
// and for the whole process, so that GLU's own drawing calls reach it as well.
bool load_opengl_library(const opengl_library_names& names, opengl_library& functions, CString& error);

// The functions of the libraries named by set_opengl_library_names, loaded on the first
// call and resolved once; null when they cannot be had, and *error (when given) says why.
// A table handed out stays valid while the process runs.
const opengl_library* get_opengl_library(CString* error = nullptr);

// Names other files for the libraries, from the next get_opengl_library on (tests name
// missing ones to take the failure road); the defaults come back with default names.
void set_opengl_library_names(const opengl_library_names& names);
