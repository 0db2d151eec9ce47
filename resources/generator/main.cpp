// Draws the 63 images of the editor into a folder as PNG files, with the
// resource script that embeds them:
//   corvel_artwork <output folder> [font file]
// The output is deterministic; resources/images holds the committed copy.
#include "artwork_layout.h"
#include "panel_painter.h"
#include "png_file.h"

#include <cairo.h>

#include <cstdio>
#include <string>

namespace {

using namespace artwork;

constexpr const char* defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// Ties a drawing surface to its context for the length of a scope. The members are initialised in
// declared order, so surface must stay ahead of cr, which is created from it.
struct Surface {
    cairo_surface_t* surface;
    cairo_t* cr;
    Surface(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          cr(cairo_create(surface)) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    }
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Two copies would each destroy the same cairo objects, so copying is ruled out.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Reports the failed path itself and returns false, so callers only have to pass the result on.
bool save(Surface& s, const std::string& folder, const char* file) {
    const std::string path = folder + "/" + file;
    if (writePng(s.surface, path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// Background: the panel at twice the drawn size with every control in its
// pictured position.
bool background(const std::string& folder) {
    // Entry 0 of the picture table is the whole panel; the loop below and main both start at entry
    // 1 for that reason.
    const PictureArt& art = pictureArt()[0];
    Surface s(art.storedWidth, art.storedHeight);
    // After this scale all drawing uses layout units, whatever the stored pixel size.
    cairo_scale(s.cr, double(art.storedWidth) / art.w, double(art.storedHeight) / art.h);
    drawPanel(s.cr);
    for (const DisplayField& f : displayFields()) {
        drawDisplayField(s.cr, f.x, f.y, f.w, f.h);
        if (f.label[0])
            drawText(s.cr, f.label, f.x - 6, f.y + f.h / 2.0 + 3.0, 7.5, Align::Right,
                     Colour{0.937, 0.898, 0.820}, 0.5);
    }
    for (const ControlArt& c : controlArt()) {
        // A control flagged this way is left out of the picture, yet main still writes its film
        // strip.
        if (c.sharesPlace) continue;
        // The surround moves to c.x, c.y by itself, so it is called before the translation that
        // drawControlFrame relies on.
        drawControlSurround(s.cr, c);
        cairo_save(s.cr);
        cairo_translate(s.cr, c.x, c.y);
        drawControlFrame(s.cr, c, c.defaultFrame);
        cairo_restore(s.cr);
    }
    const auto& pieces = pictureArt();
    // Here the table position picks the shape: 1 and 2 are the arrows, 3 and 4 the buttons, 5 the
    // unlit LED. Reordering the table would change the picture.
    for (int i = 1; i <= 5; ++i) {
        const PictureArt& p = pieces[i];
        cairo_save(s.cr);
        cairo_translate(s.cr, p.x, p.y);
        if (i <= 2)
            drawProgramArrow(s.cr, p.w, p.h, i == 1);
        else if (i <= 4)
            drawBarButton(s.cr, p.w, p.h, i == 3 ? "LOAD" : "SAVE");
        else
            drawLed(s.cr, p.w, p.h, false);
        cairo_restore(s.cr);
    }
    return save(s, folder, art.file);
}

bool barPiece(const std::string& folder, const PictureArt& p) {
    Surface s(p.storedWidth, p.storedHeight);
    cairo_scale(s.cr, double(p.storedWidth) / p.w, double(p.storedHeight) / p.h);
    // Selects by image number rather than table position. The LED is drawn lit here, while the
    // background shows it dark.
    switch (p.image) {
    case 2:
        drawProgramArrow(s.cr, p.w, p.h, true);
        break;
    case 3:
        drawProgramArrow(s.cr, p.w, p.h, false);
        break;
    case 4:
        drawBarButton(s.cr, p.w, p.h, "LOAD");
        break;
    case 5:
        drawBarButton(s.cr, p.w, p.h, "SAVE");
        break;
    default:
        drawLed(s.cr, p.w, p.h, true);
        break;
    }
    return save(s, folder, p.file);
}

// A film strip: frames stacked from the top, each scaled from the drawn frame
// size to its share of the stored strip.
bool strip(const std::string& folder, const ControlArt& c) {
    Surface s(c.storedWidth, c.storedHeight);
    const double sx = double(c.storedWidth) / c.w;
    // Kept as a double, so the strip height need not divide evenly: 100 pixels over 8 frames gives
    // 12.5 each, and frame 3 starts at 37.5.
    const double frameHeight = double(c.storedHeight) / c.frames;
    for (int k = 0; k < c.frames; ++k) {
        cairo_save(s.cr);
        // The clip is set in stored pixels, before the scale, and stops a frame from painting into
        // its neighbours. The restore at the end of the loop lifts it.
        cairo_rectangle(s.cr, 0, k * frameHeight, c.storedWidth, frameHeight);
        cairo_clip(s.cr);
        cairo_translate(s.cr, 0, k * frameHeight);
        cairo_scale(s.cr, sx, frameHeight / c.h);
        drawControlFrame(s.cr, c, k);
        cairo_restore(s.cr);
    }
    return save(s, folder, c.file);
}

// The resource script that embeds the images: type "PNG", identifiers 1 to 63,
// US English, each file named relative to the script's own folder.
bool resourceScript(const std::string& folder) {
    const std::string path = folder + "/images.rc";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(file,
                 "// The editor's images, found by \"#1\" to \"#63\" under the type \"PNG\".\n"
                 "// Written by corvel_artwork with the images; see resources/README.md.\n"
                 "LANGUAGE 0x09, 0x01\n");
    for (const PictureArt& p : pictureArt())
        std::fprintf(file, "%d PNG \"%s\"\n", p.image, p.file);
    for (const ControlArt& c : controlArt())
        std::fprintf(file, "%d PNG \"%s\"\n", c.image, c.file);
    // Closing flushes the text still buffered, so a failure of that last write also counts as
    // failure.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [font file]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const char* font = argc == 3 ? argv[2] : defaultFont;
    // Must come before any drawing, because the labels need the loaded face.
    if (!loadFont(font)) {
        std::fprintf(stderr, "cannot load font %s\n", font);
        return 1;
    }
    bool ok = background(folder);
    // The call stands left of && so that a failed image does not keep the remaining ones from
    // being written.
    for (size_t i = 1; i < pictureArt().size(); ++i)
        ok = barPiece(folder, pictureArt()[i]) && ok;
    for (const ControlArt& c : controlArt())
        ok = strip(folder, c) && ok;
    ok = resourceScript(folder) && ok;
    // Each Surface was local to its drawing function, so no context still uses the font at this
    // point.
    releaseFont();
    return ok ? 0 : 1;
}
