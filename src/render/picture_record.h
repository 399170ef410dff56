// What the last picture was drawn from, so that a picture that has not
// changed is neither drawn nor encoded again. The drawing and encodeFrame stay
// as they are: this only decides whether to call them.
#pragma once

#include <string_view>

// Forgets the picture noted last: the next one counts as changed.
void forgetPicture();
// The frame of the current scene: drawn and encoded afresh when its
// description (describePicture) differs from the one of the picture noted
// last, else the same bytes as that call gave. Empty while no scene is
// current. The bytes stay valid until the next call.
std::string_view pictureFrame();
