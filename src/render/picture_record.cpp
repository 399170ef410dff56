// The description of the last picture drawn, compared whole with the one of
// the world now each frame. A frame at rest costs that walk over the actors
// and texts and the comparison instead of drawing 76 800 pixels and encoding
// 2 400 cells.
#include "render/picture_record.h"

#include "render/framebuffer.h"
#include "render/terminal_frame.h"

namespace {

// The world's picture now, and the one the frame below was made from.
DrawnPicture g_now, g_shown;
bool g_noted = false;

char g_frameBytes[FRAME_BUFFER_BYTES];
std::string_view g_lastFrame;

} // namespace

void forgetPicture() {
    g_noted = false;
}

std::string_view pictureFrame() {
    if (!describePicture(g_now)) {
        forgetPicture();
        return {};
    }
    if (g_noted && samePicture(g_now, g_shown)) return g_lastFrame;
    g_shown = g_now;
    g_noted = true;
    drawPicture(g_shown);
    g_lastFrame = encodeFrameInto(g_frameBytes);
    return g_lastFrame;
}
