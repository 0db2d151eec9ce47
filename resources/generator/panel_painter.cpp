/*
 * Paints a synthesizer panel and its controls with cairo, in layout units under whatever transform
 * the caller has set. For a control, drawControlFrame turns a frame number into a pointer angle,
 * wheel turn or lever height, and drawControlSurround paints the fixed marks and labels around it.
 * Both use the same geometry helpers, so marks and labels line up with the moving parts. Lettering
 * goes through drawText, which uses one font face shared by the whole process: loadFont must
 * succeed before any text is drawn, and releaseFont comes after the last. Later paint covers
 * earlier paint, so the panel goes first, then surrounds, then frames.
 */
#include "panel_painter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace artwork {

namespace {

constexpr double pi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * pi / 180.0;
}

// The palette: a warm dark panel, cream lettering, amber section titles.
const Colour panelTop{0.215, 0.180, 0.157};
const Colour panelBottom{0.137, 0.114, 0.100};
const Colour cream{0.937, 0.898, 0.820};
const Colour creamDim{0.937, 0.898, 0.820, 0.55};
const Colour amber{0.918, 0.627, 0.235};
const Colour engraveDark{0.055, 0.043, 0.035, 0.85};
const Colour engraveLight{1.0, 0.92, 0.82, 0.07};

// Set by loadFont and cleared by releaseFont. The cairo face refers to ftFace without owning it,
// so ftFace has to outlive it.
FT_Library ftLibrary = nullptr;
FT_Face ftFace = nullptr;
cairo_font_face_t* fontFace = nullptr;

void setColour(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void addStop(cairo_pattern_t* p, double offset, const Colour& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// Splits 0xRRGGBB into channels from 0 to 1: 0x7a7067 gives 122/255, 112/255 and 103/255, about
// 0.478, 0.439 and 0.404.
Colour hex(unsigned rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

// Only builds the path; the caller fills or strokes it. Cairo joins the four arcs with the
// straight sides, and the new sub-path keeps a stray line from the previous point out of the
// shape. The radius should not exceed half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, radians(-90), 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, radians(90));
    cairo_arc(cr, x + r, y + h - r, r, radians(90), radians(180));
    cairo_arc(cr, x + r, y + r, r, radians(180), radians(270));
    cairo_close_path(cr);
}

// Fills the current path and uses it up, so the shape must be built just before the call. The
// context holds its own reference to the gradient, which is why it can be destroyed here. Above y0
// and below y1 the end colours continue.
void fillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Strokes the whole current path, so no unfinished shape may be pending. Width and colour stay
// changed in the context afterwards.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    setColour(cr, c);
    cairo_stroke(cr);
}

// A groove cut into the panel: a dark line with a faint lit edge below or right.
void engraved(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // The lit line lies one unit right of a vertical groove and one unit below any other. A
    // horizontal groove at y 116.5 darkens 116 to 117 and lights 117 to 118; the half coordinates
    // make each stroke fill whole units.
    const bool vertical = x0 == x1;
    line(cr, x0, y0, x1, y1, 1.0, engraveDark);
    line(cr, x0 + (vertical ? 1 : 0), y0 + (vertical ? 0 : 1), x1 + (vertical ? 1 : 0),
         y1 + (vertical ? 0 : 1), 1.0, engraveLight);
}

// Soft round shadow that a knob throws on the panel, light from above.
void roundShadow(cairo_t* cr, double cx, double cy, double r) {
    // The shadow fades from 80% of the radius to 4.5 units beyond it, shifted slightly right and
    // down. For radius 13.5 that is from 10.8 to 18. The knob painted over it later hides the
    // inner part, leaving a soft edge that shows most below.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx + 0.6, cy + 2.0, r * 0.8, cx + 0.6, cy + 2.0, r + 4.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_arc(cr, cx + 0.6, cy + 2.0, r + 4.5, 0, 2 * pi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A rotary knob: dark skirt, domed cap and a cream pointer line at `angle`
// (radians, cairo's clockwise measure from three o'clock).
void knob(cairo_t* cr, double cx, double cy, double radius, double angle) {
    // The layers go on from the outside in: skirt, its dark outline, cap, rim, then the pointer on
    // top. Only the pointer depends on the angle.
    cairo_arc(cr, cx, cy, radius, 0, 2 * pi);
    cairo_pattern_t* skirt = cairo_pattern_create_linear(0, cy - radius, 0, cy + radius);
    addStop(skirt, 0.0, hex(0x7a7067));
    addStop(skirt, 0.45, hex(0x3a332e));
    addStop(skirt, 1.0, hex(0x100d0c));
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);

    cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * pi);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_stroke(cr);

    // The cap takes 74% of the radius, 15.9 units for a knob of 21.5. The centre of its gradient
    // sits up and to the left, so the light seems to come from there.
    const double cap = radius * 0.74;
    cairo_arc(cr, cx, cy, cap, 0, 2 * pi);
    cairo_pattern_t* dome =
        cairo_pattern_create_radial(cx - cap * 0.3, cy - cap * 0.45, 0.0, cx, cy, cap * 1.15);
    addStop(dome, 0.0, hex(0x5a514a));
    addStop(dome, 0.55, hex(0x2a2421));
    addStop(dome, 1.0, hex(0x171412));
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);

    cairo_arc(cr, cx, cy, cap, 0, 2 * pi);
    // Dark at the top and light at the bottom, which makes the edge of the cap look stepped.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - cap, 0, cy + cap);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 0.95, 0.9, 0.25);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    const double c = std::cos(angle), s = std::sin(angle);
    // The pointer runs from 28% to 93% of the radius, crossing from the cap onto the skirt. It is
    // stroked twice, a wider dark line first to outline the cream one. The minimum widths keep it
    // readable on small knobs: at radius 13.5, 10% would be 1.35, so 1.6 is used.
    const double inner = radius * 0.28, outer = radius * 0.93;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    line(cr, cx + c * inner, cy + s * inner, cx + c * outer, cy + s * outer,
         std::max(2.6, radius * 0.16), Colour{0, 0, 0, 0.55});
    line(cr, cx + c * inner, cy + s * inner, cx + c * outer, cy + s * outer,
         std::max(1.6, radius * 0.10), hex(0xf4ead6));
    // Puts back cairo's default cap, so that later strokes in this state end flush.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Geometry of the rotary controls inside their frame.
struct KnobGeometry {
    // Centre and radius in units from the frame's top left corner.
    double cx, cy, radius;
};

// Used for both the moving knob and its fixed marks, so a change here moves them together. Plain
// knobs come in two sizes told apart by a width of exactly 70, and their centres are fixed numbers
// rather than taken from the width.
KnobGeometry knobGeometry(const ControlArt& c) {
    if (c.kind == Kind::Rotary) return {c.w / 2.0, 36.0, 13.5};
    if (c.w == 70) return {35.0, 29.5, 18.5};
    return {40.0, 35.0, 21.5};
}

// Knob strips sweep 300 degrees clockwise from seven o'clock to five o'clock.
double knobAngle(int frame, int frames) {
    // Needs at least two frames, as the divisor is frames - 1. Frame 0 gives 120 degrees, the
    // middle of the travel 270, which is twelve o'clock, and the last frame 420, the same
    // direction as 60.
    return radians(120.0 + 300.0 * frame / (frames - 1));
}

// Rotary switch positions: evenly spaced, centred on twelve o'clock.
double rotaryAngle(int position, int count) {
    // The step narrows as positions are added, to keep the spread from closing on itself. Three
    // positions give 210, 270 and 330 degrees; five give 170 to 370; six give 157.5 to 382.5. With
    // 45 degree steps, a ninth position would land on the first.
    const double step = count <= 4 ? 60.0 : count == 5 ? 50.0 : 45.0;
    return radians(270.0 + step * (position - (count - 1) / 2.0));
}

// Wheel: a ribbed cylinder in a dark slot; the wheel turns 120 degrees over the
// strip and its cream marker line moves from bottom (frame 0) to top.
void wheel(cairo_t* cr, double w, double h, int frame, int frames) {
    // The slot fills the whole frame except the rounded corners, which stay unpainted.
    roundedRect(cr, 0, 0, w, h, 3);
    setColour(cr, hex(0x0b0908));
    cairo_fill(cr);

    // The cylinder is inset 6 units at the sides and 3 at top and bottom, leaving the slot visible
    // around it. Half its height, ry, serves as its radius in the projection below.
    const double x0 = 6, x1 = w - 6, y0 = 3, y1 = h - 3;
    const double cy = (y0 + y1) / 2, ry = (y1 - y0) / 2;
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(body, 0.0, hex(0x0e0c0b));
    addStop(body, 0.3, hex(0x3b342f));
    addStop(body, 0.5, hex(0x544b44));
    addStop(body, 0.7, hex(0x2f2926));
    addStop(body, 1.0, hex(0x0c0a09));
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // Side shading across the wheel's width gives it its roundness left to right.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_pattern_t* side = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(side, 0.0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(side, 0.25, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 0.75, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 1.0, 0, 0, 0, 0.55);
    cairo_set_source(cr, side);
    cairo_fill(cr);
    cairo_pattern_destroy(side);

    // Runs from -60 to 60 degrees over the strip and needs at least two frames. Positive angles
    // lie above the centre, since y grows downwards and the sine is subtracted.
    const double turn = radians(-60.0 + 120.0 * frame / (frames - 1));
    const double ribStep = radians(11.0);
    // Twenty ribs each way reach 220 degrees from the current turn. Even at a turn of 60 this
    // covers the visible range of 84 degrees either side of the centre, so no gap opens at an
    // edge.
    for (int j = -20; j <= 20; ++j) {
        const double a = turn + j * ribStep;
        if (std::fabs(a) > radians(84)) continue;
        // Projects the angle onto the flat picture, which crowds the ribs together towards the top
        // and bottom edges.
        const double y = cy - ry * std::sin(a);
        // Is 1 for a rib facing the viewer and close to 0 at the edges. It thins the ribs and
        // fades their highlights: the dark line is 1.8 wide at the centre and about 0.64 at 84
        // degrees.
        const double facing = std::cos(a);
        line(cr, x0 + 1, y, x1 - 1, y, 0.5 + 1.3 * facing, Colour{0, 0, 0, 0.75});
        line(cr, x0 + 1, y + 0.6 + 0.9 * facing, x1 - 1, y + 0.6 + 0.9 * facing, 0.4 + 0.5 * facing,
             Colour{1, 0.93, 0.85, 0.17 * facing});
    }
    // The marker sits on the rib for j = 0 and is drawn after the ribs, so it covers that one. It
    // is 3.2 wide and opaque when facing the viewer, and 2.1 wide with an alpha of 0.675 at either
    // end of the travel.
    if (std::fabs(turn) < radians(84)) {
        const double y = cy - ry * std::sin(turn);
        const double facing = std::cos(turn);
        line(cr, x0 + 1, y, x1 - 1, y, 1.0 + 2.2 * facing, hex(0xf4ead6, 0.35 + 0.65 * facing));
    }

    // Inset by half the line width, so that the outline falls wholly inside the frame and is not
    // cut at its border.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
    cairo_stroke(cr);
}

// Toggle geometry: the opaque plate that holds the lever, in frame coordinates.
struct PlateGeometry {
    double x, y, w, h;
};

// Leaves room for the state names that drawControlSurround writes. With names above and below, the
// plate keeps 11 units free at each end; otherwise it is moved 4 units left of centre to make
// space on the right. A frame 40 wide then has its plate from x 7 to 25.
PlateGeometry plateGeometry(const ControlArt& c) {
    if (c.stateLabels == StateLabels::AboveBelow) {
        const double pw = 17, ph = c.h - 22;
        return {(c.w - pw) / 2, 11, pw, ph};
    }
    const double pw = 18, ph = c.h - 8;
    return {c.w / 2.0 - pw / 2 - 4, 4, pw, ph};
}

// Lever tip height for a position: the bottom for step 0, the top for the last.
double leverTip(const PlateGeometry& p, int position, int count) {
    // The tip stops 5 units short of the plate's ends. A plate at y 4 with height 40 has its
    // centre at 24 and a reach of 15, so three positions put the tip at 39, 24 and 9.
    const double reach = p.h / 2 - 5;
    const double cy = p.y + p.h / 2;
    if (count == 2) return position == 0 ? cy + reach : cy - reach;
    return cy + reach * (1 - 2.0 * position / (count - 1));
}

// Paints plate, slot, nut and lever in that order, each over the last. Just the lever depends on
// the position.
void toggle(cairo_t* cr, const ControlArt& c, int position) {
    const PlateGeometry p = plateGeometry(c);
    roundedRect(cr, p.x, p.y, p.w, p.h, 3);
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, p.y, 0, p.y + p.h);
    addStop(plate, 0, hex(0x57504a));
    addStop(plate, 0.5, hex(0x3a3430));
    addStop(plate, 1, hex(0x26211e));
    cairo_set_source(cr, plate);
    // Keeps the path, so the stroke below can outline the same plate.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(plate);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
    cairo_stroke(cr);
    roundedRect(cr, p.x + 1.5, p.y + 1.5, p.w - 3, p.h - 3, 2);
    cairo_set_source_rgba(cr, 1, 0.95, 0.88, 0.10);
    cairo_stroke(cr);

    // Slot in which the lever travels.
    const double cx = p.x + p.w / 2, cy = p.y + p.h / 2;
    // The slot spans the tip heights of the last and first positions, so it fits however many
    // steps the switch has. Its top comes from the last position because y grows downwards.
    const double top = leverTip(p, c.frames - 1, c.frames), bottom = leverTip(p, 0, c.frames);
    roundedRect(cr, cx - 2.5, top - 2.5, 5, bottom - top + 5, 2.5);
    setColour(cr, hex(0x0a0807));
    cairo_fill(cr);

    // Hex nut around the pivot.
    cairo_arc(cr, cx, cy, p.w * 0.30, 0, 2 * pi);
    cairo_pattern_t* nut = cairo_pattern_create_linear(0, cy - 5, 0, cy + 5);
    addStop(nut, 0, hex(0xc9c2b8));
    addStop(nut, 1, hex(0x5b554f));
    cairo_set_source(cr, nut);
    cairo_fill(cr);

    const double tip = leverTip(p, position, c.frames);
    const double tipRadius = p.w * 0.20;
    // Reached at the middle step of a switch with an odd number of positions. The side view would
    // have no length there, so a disc is drawn in its place; the half unit allows for rounding.
    if (std::fabs(tip - cy) < 0.5) {
        // Centre position: the lever points at the viewer, seen end-on.
        cairo_arc(cr, cx, cy, tipRadius + 0.6, 0, 2 * pi);
        cairo_pattern_t* end =
            cairo_pattern_create_radial(cx - 1, cy - 1.2, 0.3, cx, cy, tipRadius + 0.6);
        addStop(end, 0, hex(0xffffff));
        addStop(end, 0.6, hex(0xbdb6ad));
        addStop(end, 1, hex(0x4d4843));
        cairo_set_source(cr, end);
        cairo_fill(cr);
        cairo_pattern_destroy(end);
        // This early return skips the end of the function, so the nut gradient has to be released
        // here as well.
        cairo_pattern_destroy(nut);
        return;
    }
    // Bat lever: narrow at the pivot, widening to a rounded tip.
    const double base = p.w * 0.11;
    cairo_move_to(cr, cx - base, cy);
    cairo_line_to(cr, cx - tipRadius, tip);
    cairo_line_to(cr, cx + tipRadius, tip);
    cairo_line_to(cr, cx + base, cy);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, tip, tipRadius, 0, 2 * pi);
    cairo_pattern_t* chrome = cairo_pattern_create_linear(cx - tipRadius, 0, cx + tipRadius, 0);
    addStop(chrome, 0.0, hex(0x6d6761));
    addStop(chrome, 0.35, hex(0xf6f2ec));
    addStop(chrome, 0.6, hex(0xb9b2a9));
    addStop(chrome, 1.0, hex(0x4a4540));
    cairo_set_source(cr, chrome);
    cairo_fill(cr);
    cairo_pattern_destroy(chrome);
    cairo_arc(cr, cx, tip, tipRadius, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_pattern_destroy(nut);
}

// Places a label on a circle around a knob so that the text grows away from the knob instead of
// across it.
void pointedLabel(cairo_t* cr, const char* text, double cx, double cy, double radius, double angle,
                  double size, const Colour& colour) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = cx + c * radius, y = cy + s * radius;
    // Capitals are taken to be 72% of the font size high, 5.3 units at size 7.3. Lowering the
    // baseline by half of that centres the text on its point.
    const double capHeight = size * 0.72;
    // Labels within about 20 degrees of the vertical are centred, the others start or end at their
    // point. With three positions, 210 degrees aligns right, 270 is centred and 330 aligns left.
    const Align align = c < -0.35 ? Align::Right : c > 0.35 ? Align::Left : Align::Centre;
    double baseline = y + capHeight / 2;
    // A centred label above the knob stands on its point, and one below hangs from it, so neither
    // reaches back towards the knob.
    if (align == Align::Centre) baseline = s < 0 ? y : y + capHeight;
    drawText(cr, text, x, baseline, size, align, colour);
}

} // namespace

// Stops at the first step that fails and leaves the handles of the finished steps set. A second
// load needs releaseFont first, or the earlier handles are lost.
bool loadFont(const char* path) {
    if (FT_Init_FreeType(&ftLibrary) != 0) return false;
    if (FT_New_Face(ftLibrary, path, 0, &ftFace) != 0) return false;
    fontFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    return cairo_font_face_status(fontFace) == CAIRO_STATUS_SUCCESS;
}

// Releases in reverse order of creation: the cairo face depends on the FreeType face, which
// belongs to the library. Each handle is tested on its own, so a partly finished load is handled
// too, and clearing them makes a second call do nothing.
void releaseFont() {
    if (fontFace) cairo_font_face_destroy(fontFace);
    if (ftFace) FT_Done_Face(ftFace);
    if (ftLibrary) FT_Done_FreeType(ftLibrary);
    fontFace = nullptr;
    ftFace = nullptr;
    ftLibrary = nullptr;
}

// Sets the face, size and rendering options that both measuring and drawing need, so the two
// agree.
static void selectFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph shapes and advances are not fitted to the pixel grid, and text keeps
    // its proportions when the context is scaled.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Leaves the font selected in the context. The length is counted in bytes, so tracked text should
// be plain ASCII.
double textWidth(cairo_t* cr, const char* text, double size, double tracking) {
    selectFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    const size_t n = std::strlen(text);
    // Tracking applies to the gaps between letters only: "GATE" at 0.5 gains 1.5. The test on n
    // also keeps n - 1 from wrapping round for an empty string.
    return e.x_advance + (n > 1 ? tracking * (n - 1) : 0.0);
}

// The meaning of x follows the alignment: left edge, centre or right edge of the text. The width
// includes tracking, so spaced titles are centred correctly too.
void drawText(cairo_t* cr, const char* text, double x, double baseline, double size, Align align,
              const Colour& colour, double tracking) {
    const double width = textWidth(cr, text, size, tracking);
    double left = x;
    if (align == Align::Centre) left = x - width / 2;
    if (align == Align::Right) left = x - width;
    selectFont(cr, size);
    setColour(cr, colour);
    // Untracked text goes to cairo as one string, so UTF-8 characters of several bytes work here.
    if (tracking == 0.0) {
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, text);
        return;
    }
    char letter[2] = {0, 0};
    // Sends one byte at a time, which suits ASCII alone, because a lone byte of a longer UTF-8
    // character is not a valid string. The gap added after the last letter has no effect, as
    // nothing follows it.
    for (const char* p = text; *p; ++p) {
        letter[0] = *p;
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, letter);
        left += e.x_advance + tracking;
    }
}

// Draws one state with the control's top left corner at the origin, so the caller translates
// first. The frame must lie between 0 and c.frames - 1. Line width and colour are left changed,
// hence the save and restore around the calls.
void drawControlFrame(cairo_t* cr, const ControlArt& c, int frame) {
    switch (c.kind) {
    case Kind::Wheel:
        wheel(cr, c.w, c.h, frame, c.frames);
        break;
    case Kind::Knob: {
        const KnobGeometry g = knobGeometry(c);
        knob(cr, g.cx, g.cy, g.radius, knobAngle(frame, c.frames));
        break;
    }
    case Kind::Rotary: {
        const KnobGeometry g = knobGeometry(c);
        knob(cr, g.cx, g.cy, g.radius, rotaryAngle(frame, c.frames));
        break;
    }
    case Kind::Toggle:
        toggle(cr, c, frame);
        break;
    }
}

// Paints what stays still while the control moves. It takes panel coordinates and does its own
// translation, undone at the end. It has to run before the frame is drawn, since shadows and rims
// belong underneath.
void drawControlSurround(cairo_t* cr, const ControlArt& c) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    const double labelSize = 8.0;
    switch (c.kind) {
    case Kind::Wheel: {
        // The rim reaches 3 units beyond the wheel on each side. Its dark top and light bottom
        // make the wheel look sunk into the panel.
        roundedRect(cr, -3, -3, c.w + 6, c.h + 6, 5);
        fillVertical(cr, -3, c.h + 3, hex(0x0d0a09), hex(0x4b423b));
        drawText(cr, c.label, c.w / 2.0, c.h + 13, labelSize, Align::Centre, cream, 0.6);
        break;
    }
    case Kind::Knob: {
        const KnobGeometry g = knobGeometry(c);
        // Eleven marks through the same function as the pointer, 30 degrees apart, so the first
        // and last match the ends of the strip and number 5 stands at twelve o'clock.
        for (int i = 0; i <= 10; ++i) {
            const double a = knobAngle(i, 11);
            // The end marks are longer and brighter, as is the middle one when the control has a
            // centre position.
            const bool major = i == 0 || i == 10 || (c.centreMark && i == 5);
            const double r0 = g.radius + 2.5, r1 = g.radius + (major ? 7.0 : 5.0);
            line(cr, g.cx + std::cos(a) * r0, g.cy + std::sin(a) * r0, g.cx + std::cos(a) * r1,
                 g.cy + std::sin(a) * r1, major ? 1.4 : 1.0, major ? cream : creamDim);
        }
        roundShadow(cr, g.cx, g.cy, g.radius);
        // The smaller knob, recognised by its width as in knobGeometry, carries its name 10 units
        // higher.
        const double baseline = c.w == 70 ? 66.0 : 76.0;
        drawText(cr, c.label, g.cx, baseline, labelSize, Align::Centre, cream, 0.6);
        break;
    }
    case Kind::Rotary: {
        const KnobGeometry g = knobGeometry(c);
        for (int i = 0; i < c.frames; ++i) {
            const double a = rotaryAngle(i, c.frames);
            // The dots sit 3.4 units outside the knob and the names 8.0, so at radius 13.5 they
            // lie on circles of 16.9 and 21.5. The positions list must hold a name for each frame.
            const double r = g.radius + 3.4;
            cairo_arc(cr, g.cx + std::cos(a) * r, g.cy + std::sin(a) * r, 1.1, 0, 2 * pi);
            setColour(cr, cream);
            cairo_fill(cr);
            pointedLabel(cr, c.positions[i], g.cx, g.cy, g.radius + 8.0, a, 7.3, cream);
        }
        roundShadow(cr, g.cx, g.cy, g.radius);
        drawText(cr, c.label, g.cx, 76.0, labelSize, Align::Centre, cream, 0.6);
        break;
    }
    case Kind::Toggle: {
        const PlateGeometry p = plateGeometry(c);
        // The shadow is the plate's own shape moved slightly right and down. The plate drawn later
        // covers all but its lower and right edges.
        roundedRect(cr, p.x + 0.5, p.y + 1.5, p.w, p.h, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_fill(cr);
        const double cx = p.x + p.w / 2;
        // An empty name draws nothing. A switch whose bottom edge lies below y 540 has its name 5
        // units above the frame, because the panel ends at 564; one at y 480 with height 64 ends
        // at 544 and is such a case.
        if (c.label[0]) {
            // Name under the switch, or above it in the bottom row.
            const double baseline = c.y + c.h > 540                            ? -5.0
                                    : c.stateLabels == StateLabels::AboveBelow ? c.h + 10.0
                                                                               : c.h + 11.0;
            drawText(cr, c.label, cx, baseline, labelSize, Align::Centre, cream, 0.6);
        }
        if (c.stateLabels == StateLabels::AboveBelow) {
            // The last position is named at the top and the first at the bottom, matching the
            // lever. Positions in between get no name in this layout.
            drawText(cr, c.positions[c.frames - 1], cx, p.y - 3, 6.5, Align::Centre, cream);
            drawText(cr, c.positions[0], cx, p.y + p.h + 8, 6.5, Align::Centre, cream);
        } else {
            // Each name sits beside the height its lever tip reaches; the 2.4 lowers the baseline
            // by about half a capital at size 6.5 to centre it there.
            for (int i = 0; i < c.frames; ++i)
                drawText(cr, c.positions[i], p.x + p.w + 3, leverTip(p, i, c.frames) + 2.4, 6.5,
                         Align::Left, cream);
        }
        break;
    }
    }
    cairo_restore(cr);
}

void drawProgramArrow(cairo_t* cr, double w, double h, bool up) {
    roundedRect(cr, 1, 1, w - 2, h - 2, 2.5);
    fillVertical(cr, 1, h - 1, hex(0x564d46), hex(0x2c2622));
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The arrow grows with the button up to a limit: a height of 10 gives 2.6, while 18 would give
    // 4.68 and is held at 4.5.
    const double cx = w / 2, cy = h / 2, s = std::min(h * 0.26, 4.5);
    // Two corners form the base and the third the point. The direction only swaps the signs of the
    // vertical offsets, so both arrows have the same shape.
    cairo_move_to(cr, cx - s * 1.3, cy + (up ? s * 0.65 : -s * 0.65));
    cairo_line_to(cr, cx + s * 1.3, cy + (up ? s * 0.65 : -s * 0.65));
    cairo_line_to(cr, cx, cy + (up ? -s * 0.85 : s * 0.85));
    cairo_close_path(cr);
    setColour(cr, cream);
    cairo_fill(cr);
}

// Serves for the panel picture and for the separate button image, which keeps the two alike. The
// text baseline is set 2.9 below the middle to centre the capitals.
void drawBarButton(cairo_t* cr, double w, double h, const char* text) {
    roundedRect(cr, 1, 1, w - 2, h - 2, 3);
    fillVertical(cr, 1, h - 1, hex(0x5a514a), hex(0x2a2420));
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A faint light line just under the top edge gives the button a raised look.
    line(cr, 3, 2.2, w - 3, 2.2, 0.8, Colour{1, 0.95, 0.88, 0.18});
    drawText(cr, text, w / 2, h / 2 + 2.9, 7.5, Align::Centre, cream, 0.4);
}

// The lens has a fixed radius of 5, whatever the size of the image; the glow alone follows the
// height.
void drawLed(cairo_t* cr, double w, double h, bool lit) {
    const double cx = w / 2, cy = h / 2, r = 5.0;
    if (lit) {
        // The glow starts inside the lens and fades to nothing at half the height, so it ends
        // without a visible edge.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, h / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.30, 0.15, 0.75);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.30, 0.15, 0.0);
        cairo_arc(cr, cx, cy, h / 2, 0, 2 * pi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * pi);
    fillVertical(cr, cy - r - 1.5, cy + r + 1.5, hex(0x0c0a09), hex(0x5a5049));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_pattern_t* dome = cairo_pattern_create_radial(cx - 1.2, cy - 1.6, 0.5, cx, cy, r);
    if (lit) {
        addStop(dome, 0, hex(0xfff0e0));
        addStop(dome, 0.35, hex(0xff5a36));
        addStop(dome, 1, hex(0xb3200e));
    } else {
        addStop(dome, 0, hex(0x7a3a30));
        addStop(dome, 0.4, hex(0x4a1a12));
        addStop(dome, 1, hex(0x1e0a07));
    }
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    cairo_arc(cr, cx - 1.4, cy - 1.8, 1.3, 0, 2 * pi);
    // The small reflection stays when the LED is off, only weaker, so that the lens still looks
    // like glass.
    cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.8 : 0.25);
    cairo_fill(cr);
}

// Paints a bezel 2.5 units wider than the field on each side, then the green face over its middle.
void drawDisplayField(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x - 2.5, y - 2.5, w + 5, h + 5, 3.5);
    fillVertical(cr, y - 2.5, y + h + 2.5, hex(0x080606), hex(0x4d433c));
    cairo_rectangle(cr, x, y, w, h);
    fillVertical(cr, y, y + h, hex(0x9fce62), hex(0xb7de7c));
    // A shadow over the top 3 units makes the face look set back behind the bezel.
    cairo_rectangle(cr, x, y, w, 3.0);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + 3.0);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

namespace {

// Section title centred over [x0, x1] with a rule either side.
void sectionTitle(cairo_t* cr, const char* title, double x0, double x1, double baseline) {
    const double size = 9.0, tracking = 1.2;
    // Measured with the same size and tracking as the drawing call, otherwise the rules would not
    // meet the text evenly.
    const double width = textWidth(cr, title, size, tracking);
    const double cx = (x0 + x1) / 2;
    drawText(cr, title, cx, baseline, size, Align::Centre, amber, tracking);
    const double y = baseline - 3.5;
    // The rules keep 4 units from the section edges and 5 from the text, and each is dropped when
    // no length remains. Over 346 to 432, a title 30 wide gets rules from 350 to 369 and 409 to
    // 428; one of 68 or more gets none.
    if (cx - width / 2 - 5 > x0 + 4) line(cr, x0 + 4, y, cx - width / 2 - 5, y, 1.0, hex(0x8a5e26));
    if (cx + width / 2 + 5 < x1 - 4) line(cr, cx + width / 2 + 5, y, x1 - 4, y, 1.0, hex(0x8a5e26));
}

// The head lies over a slightly larger shadow set 0.8 lower, which leaves a dark crescent below
// it.
void screw(cairo_t* cr, double cx, double cy) {
    cairo_arc(cr, cx, cy + 0.8, 4.2, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 3.8, 0, 2 * pi);
    fillVertical(cr, cy - 3.8, cy + 3.8, hex(0xb8b0a6), hex(0x4c4640));
    line(cr, cx - 2.6, cy - 1.2, cx + 2.6, cy + 1.2, 1.0, Colour{0.1, 0.08, 0.07, 0.9});
}

// End cheek of dark walnut with a few grain lines.
void cheek(cairo_t* cr, double x0, double x1, double height) {
    cairo_rectangle(cr, x0, 0, x1 - x0, height);
    cairo_pattern_t* wood = cairo_pattern_create_linear(x0, 0, x1, 0);
    addStop(wood, 0, hex(0x2a160c));
    addStop(wood, 0.5, hex(0x4a2a17));
    addStop(wood, 1, hex(0x26140b));
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    for (int i = 0; i < 6; ++i) {
        const double base = x0 + (x1 - x0) * (i + 0.5) / 6;
        cairo_move_to(cr, base, 0);
        for (double y = 0; y <= height; y += 8) {
            // Two slow sine waves bend each grain line by at most 1.9 units. Their phases depend
            // on the line's number, so the lines differ from each other, yet every run draws them
            // the same.
            const double dx = 1.3 * std::sin(y * 0.011 + i * 1.7) + 0.6 * std::sin(y * 0.037 + i);
            cairo_line_to(cr, base + dx, y);
        }
        cairo_set_line_width(cr, 0.8);
        cairo_set_source_rgba(cr, 0.09, 0.04, 0.02, 0.45);
        cairo_stroke(cr);
    }
}

} // namespace

// Works in fixed coordinates for a panel of 1024 by 564 and covers all of it, so it has to be the
// first thing painted.
void drawPanel(cairo_t* cr) {
    const double W = 1024, H = 564, cheekWidth = 14;
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, H);
    addStop(base, 0, panelTop);
    addStop(base, 1, panelBottom);
    cairo_set_source(cr, base);
    cairo_fill(cr);
    cairo_pattern_destroy(base);

    cheek(cr, 0, cheekWidth, H);
    cheek(cr, W - cheekWidth, W, H);
    // A dark line and a faint light one beside the left cheek suggest a step down to the panel;
    // the right cheek gets the dark line alone.
    line(cr, cheekWidth + 0.5, 0, cheekWidth + 0.5, H, 1.0, Colour{0, 0, 0, 0.8});
    line(cr, cheekWidth + 1.5, 0, cheekWidth + 1.5, H, 1.0, Colour{1, 0.9, 0.8, 0.08});
    line(cr, W - cheekWidth - 0.5, 0, W - cheekWidth - 0.5, H, 1.0, Colour{0, 0, 0, 0.8});

    screw(cr, 27, 12);
    screw(cr, W - 27, 552);
    screw(cr, 27, 552);
    screw(cr, W - 27, 130);

    // Groove lines between the sections.
    engraved(cr, 36, 116.5, 716, 116.5);
    engraved(cr, 140.5, 120, 140.5, 466);
    engraved(cr, 242.5, 120, 242.5, 466);
    engraved(cr, 343.5, 120, 343.5, 466);
    engraved(cr, 606.5, 120, 606.5, 466);
    engraved(cr, 717.5, 32, 717.5, 482);
    engraved(cr, 803.5, 36, 803.5, 482);
    engraved(cr, 886.5, 36, 886.5, 482);
    engraved(cr, 36, 470.5, 716, 470.5);
    engraved(cr, 636.5, 474, 636.5, 556);
    engraved(cr, 640, 485.5, 990, 485.5);

    // The spans follow the grooves above: this section's neighbour, 142 to 241, fits between the
    // grooves at 140.5 and 242.5. Moving a groove means adjusting the titles on both sides of it.
    sectionTitle(cr, "LFO & TUNE", 44, 138, 128);
    sectionTitle(cr, "MOD WHEEL BUS", 142, 241, 128);
    sectionTitle(cr, "ON BUS", 245, 342, 128);
    sectionTitle(cr, "OSC 1", 346, 432, 128);
    sectionTitle(cr, "OSC 2", 434, 519, 128);
    sectionTitle(cr, "OSC 3", 521, 605, 128);
    sectionTitle(cr, "MIXER", 608, 716, 128);
    sectionTitle(cr, "FILTER", 719, 802, 43);
    sectionTitle(cr, "FILTER ENV", 805, 885, 43);
    sectionTitle(cr, "AMPLIFIER", 888, 985, 43);
    sectionTitle(cr, "MW PROGRAMMER", 100, 255, 482);
    sectionTitle(cr, "ON PROGRAMMER", 258, 380, 482);
    sectionTitle(cr, "FILTER TYPE", 383, 505, 482);
    sectionTitle(cr, "VOICE", 508, 632, 482);

    // Brand.
    drawText(cr, "RM-4", 830, 25, 19, Align::Right, amber, 1.0);
    // The first word ends at x 830 and this one starts at 838, so the gap stays fixed whatever
    // widths the font gives them.
    drawText(cr, "CORVEL", 838, 25, 19, Align::Left, cream, 1.5);
    drawText(cr, "QUORVANE", 78, 516, 12, Align::Centre, cream, 2.0);
    drawText(cr, "MONOPHONIC SYNTHESIZER", 78, 530, 6.2, Align::Centre, creamDim, 0.9);

    // Program bar: a recessed strip holding bend range, program name, buttons and LED.
    roundedRect(cr, 262, 6, 444, 62, 6);
    // Translucent, so the panel's own gradient shows through. The display fields, arrows, buttons
    // and LED are painted on top by later calls.
    fillVertical(cr, 6, 68, Colour{0.06, 0.05, 0.04, 0.55}, Colour{0.06, 0.05, 0.04, 0.25});
    roundedRect(cr, 262.5, 6.5, 443, 61, 6);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 0.92, 0.82, 0.07);
    cairo_stroke(cr);
    drawText(cr, "BEND RANGE", 296.5, 25, 7.0, Align::Centre, cream, 0.5);
    drawText(cr, "PROGRAM", 451, 25, 7.0, Align::Centre, cream, 0.8);
    drawText(cr, "GATE", 670, 18, 7.0, Align::Left, cream, 0.5);
}

} // namespace artwork
