// What the drawing of the last picture read, so that a picture that has not
// changed is neither drawn nor encoded again. drawScene and encodeFrame stay
// as they are: this only decides whether to call them.
#pragma once

#include <string_view>

// Whether anything drawScene reads now differs from what it read for the
// picture noted last: each active actor's sprite and pixel position, each
// text with its pixel position and scale, the pointer, the picture's size
// and the current scene. What it reads now becomes the picture noted last.
bool notePicture();
// Forgets the picture noted last: the next one counts as changed.
void forgetPicture();
// The frame of the current scene: drawn and encoded afresh when its picture
// changed since the last call, else the same bytes as that call gave. Empty
// while no scene is current. The bytes stay valid until the next call.
std::string_view pictureFrame();
