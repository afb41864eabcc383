// Loading the controls' images: the program's own images found by id, image files the user's
// templates name, and the two old conventions of such images (a mask colour drawn see-through,
// grey shades that take the 3-D colours of the palette).
#pragma once

#include <QColor>
#include <QImage>

class QPalette;
class QString;

// The image of the given id from the program folder's "images/<id>.png"; a null image when
// there is none.
QImage LoadControlImage(int id);

// Turns the pixels of the mask colour transparent, only in an image without alpha of its own.
QImage ApplyMaskColour(const QImage& image, const QColor& mask);

// Maps the three grey shades of old button images to the palette's 3-D colours: dark grey
// (128, 128, 128) to the shadow, grey (192, 192, 192) to the button face and light grey
// (223, 223, 223) to the light colour.
QImage MapGreysTo3DColours(const QImage& image, const QPalette& palette);
