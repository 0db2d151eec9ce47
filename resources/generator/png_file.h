// Writes a cairo image surface as an 8-bit RGBA PNG with fixed settings, so that
// the same pixels always give the same bytes.
#pragma once

#include <cairo.h>

#include <string>

namespace artwork {

bool writePng(cairo_surface_t* surface, const std::string& path);

} // namespace artwork
