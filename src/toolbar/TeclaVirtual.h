#pragma once
// TeclaVirtual: the workstation's virtual-key codes, the numbers the screens
// and the toolbar talk about keys in (27 Esc, 112..121 F1..F10, 13 Enter,
// ...), and the translation from Qt's key events into them.

#include <Qt>

class QKeyEvent;

namespace corvan {

namespace teclaVirtual {
constexpr int Retroceso = 8;
constexpr int Tabulador = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int Espacio = 32;
constexpr int F1 = 112;
constexpr int F2 = 113;
constexpr int F3 = 114;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
}  // namespace teclaVirtual

// The virtual-key code of a Qt key, 0 for a key that has none. Letters give
// their upper-case code (65..90) and digits 48..57 whatever the shift state;
// with Qt::KeypadModifier the digits and operators give the numeric pad's
// codes (96..111) and the pad's Enter gives 13. Shift+Tab (Qt::Key_Backtab)
// gives Tab (9). Shifted punctuation, whose key depends on the keyboard
// layout, gives 0.
int CodigoTeclaVirtual(int teclaQt, Qt::KeyboardModifiers modificadores = Qt::NoModifier);

// The same for a key event (its key() and modifiers()).
int CodigoTeclaVirtual(const QKeyEvent& evento);

}  // namespace corvan
