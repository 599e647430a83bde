#pragma once

class QWidget;

namespace dotarix {

// v * screenDensity / designDensity, rounded the way the layouts have always been rounded.
int ScaleToScreen(int value, int screenDensity, int designDensity);

// Rescales a dialog laid out for designDensity pixels per inch to the density of its screen:
// the form's size, and the geometry of every child that no layout places.
void ScaleFormToScreen(QWidget* form, int designDensity = 96);
void ScaleFormToDensity(QWidget* form, int screenDensity, int designDensity);

} // namespace dotarix
