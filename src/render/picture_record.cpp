// The description of the last picture drawn, compared whole with the one of
// the world now each frame. A frame at rest costs that walk over the actors
// and texts and the comparison instead of drawing 76 800 pixels and encoding
// 2 400 cells.
#include "render/picture_record.h"

#include "render/framebuffer.h"
#include "render/terminal_frame.h"

namespace {

// The world's picture now, and the one the frame below was made from.
DrawnPicture NOW, SHOWN;
bool NOTED = false;

char FRAME_BYTES[FRAME_BUFFER_BYTES];
std::string_view LAST_FRAME;

} // namespace

void forgetPicture() {
    NOTED = false;
}

std::string_view pictureFrame() {
    if (!describePicture(NOW)) {
        forgetPicture();
        return {};
    }
    if (NOTED && samePicture(NOW, SHOWN)) return LAST_FRAME;
    SHOWN = NOW;
    NOTED = true;
    drawPicture(SHOWN);
    LAST_FRAME = encodeFrameInto(FRAME_BYTES);
    return LAST_FRAME;
}
