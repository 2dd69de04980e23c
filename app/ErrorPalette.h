#pragma once

class QWidget;

// Red text on a pale red base while `error` is set, else the default palette.
void setErrorPalette(QWidget* widget, bool error);
