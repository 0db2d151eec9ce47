// Drawing of the panel and its controls with cairo. Every function draws in the
// coordinates of the picture it is given: a control's own frame (0,0 to w,h) for
// the strips, window pixels for the background.
#pragma once

#include "artwork_layout.h"

#include <cairo.h>

namespace artwork {

struct Colour {
    double r, g, b, a = 1.0;
};

enum class Align { Left, Centre, Right };

// Loads the lettering font; false when the font file cannot be read.
bool loadFont(const char* path);
void releaseFont();

// Text with its baseline at y; tracking adds space between letters.
void drawText(cairo_t* cr, const char* text, double x, double baseline, double size, Align align,
              const Colour& colour, double tracking = 0.0);
double textWidth(cairo_t* cr, const char* text, double size, double tracking = 0.0);

// One frame of a control, in its frame coordinates. Only what moves or must
// cover the position pictured underneath is drawn; the rest stays transparent.
void drawControlFrame(cairo_t* cr, const ControlArt& control, int frame);

// What the background shows around a control: scale, position names, name
// label, shadows and bezels. Drawn in window coordinates under the control.
void drawControlSurround(cairo_t* cr, const ControlArt& control);

// The program bar's pieces, in their own coordinates.
void drawProgramArrow(cairo_t* cr, double w, double h, bool up);
void drawBarButton(cairo_t* cr, double w, double h, const char* text);
void drawLed(cairo_t* cr, double w, double h, bool lit);

// A green display field with its bezel, in window coordinates.
void drawDisplayField(cairo_t* cr, double x, double y, double w, double h);

// The whole panel without controls, in window coordinates.
void drawPanel(cairo_t* cr);

} // namespace artwork
