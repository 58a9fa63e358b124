// The Ruby interpreter's C interface, with the older names the library's code uses.
#pragma once

#include <ruby.h>

#ifndef ruby_errinfo
#define ruby_errinfo rb_errinfo()
#endif
