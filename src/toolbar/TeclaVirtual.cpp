/*
 * Maps a Qt key and its modifiers to the workstation's virtual-key number. Pad keys are tried
 * first when Qt flags them as coming from the keypad. Letters, digits and function keys follow by
 * arithmetic over Qt's consecutive ranges, then a table of single keys; anything unmatched gives
 * 0.
 */
#include "TeclaVirtual.h"

#include <QKeyEvent>

namespace corvan {

namespace {

// Keys of the numeric pad when Qt marks them with KeypadModifier; the
// navigation keys a pad sends with Num Lock off keep their own codes.
int CodigoTeclado(int teclaQt) {
    // Qt::Key_7 gives 96 + 7 = 103, which relies on Qt numbering Key_0..Key_9 consecutively.
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9) return 96 + (teclaQt - Qt::Key_0);
    switch (teclaQt) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;  // the pad's decimal key, whatever it prints
        case Qt::Key_Slash: return 111;
        default: return 0;
    }
}

}  // namespace

int CodigoTeclaVirtual(int teclaQt, Qt::KeyboardModifiers modificadores) {
    if (modificadores.testFlag(Qt::KeypadModifier)) {
        // A pad key with no pad code, such as Enter or a navigation key sent with Num Lock off,
        // falls through to the general table below.
        if (const int codigo = CodigoTeclado(teclaQt)) return codigo;
    }
    // Key_Q gives 65 + 16 = 81.
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z) return 65 + (teclaQt - Qt::Key_A);
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9) return 48 + (teclaQt - Qt::Key_0);
    // Key_F5 gives 112 + 4 = 116; Qt's F1..F24 run consecutively, so F13..F24 reach 124..135.
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F24) return teclaVirtual::F1 + (teclaQt - Qt::Key_F1);
    switch (teclaQt) {
        case Qt::Key_Backspace: return teclaVirtual::Retroceso;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return teclaVirtual::Tabulador;
        case Qt::Key_Clear: return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter: return teclaVirtual::Enter;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return teclaVirtual::Escape;
        case Qt::Key_Space: return teclaVirtual::Espacio;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Select: return 41;
        case Qt::Key_Printer: return 42;
        case Qt::Key_Execute: return 43;
        case Qt::Key_Print: return 44;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Help: return 47;
        case Qt::Key_Meta: return 91;
        case Qt::Key_Menu: return 93;
        case Qt::Key_Sleep: return 95;
        case Qt::Key_NumLock: return 144;
        case Qt::Key_ScrollLock: return 145;
        // The punctuation keys of a US layout, unshifted.
        case Qt::Key_Semicolon: return 186;
        case Qt::Key_Equal: return 187;
        // Reached only without the keypad flag, since the pad lookup above gives a nonzero code
        // for comma, minus, period and slash.
        case Qt::Key_Comma: return 188;
        case Qt::Key_Minus: return 189;
        case Qt::Key_Period: return 190;
        case Qt::Key_Slash: return 191;
        case Qt::Key_QuoteLeft: return 192;
        case Qt::Key_BracketLeft: return 219;
        case Qt::Key_Backslash: return 220;
        case Qt::Key_BracketRight: return 221;
        case Qt::Key_Apostrophe: return 222;
        // Unlisted keys, shifted punctuation such as Key_Colon among them, return 0.
        default: return 0;
    }
}

int CodigoTeclaVirtual(const QKeyEvent& evento) {
    return CodigoTeclaVirtual(evento.key(), evento.modifiers());
}

}  // namespace corvan
