/*
 * Helpers for data-entry screens that mark their widgets with the "DataField" and "TabIndex"
 * dynamic properties. The helpers clear marked fields, move the focus in the screen's own
 * numbering, filter typed characters by field and find a field by name. No state is kept between
 * calls. Avanzar rebuilds and sorts its list of candidate widgets from the live widget tree on
 * every keystroke, so widgets that were enabled, hidden or added since the last call are taken
 * into account.
 */
#include "FieldBinder.h"

#include <QApplication>
#include <QChar>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace corvan {

namespace {

const char* const kDataField = "DataField";
const char* const kTabIndex = "TabIndex";

constexpr int kEnter = 13;
constexpr int kTab = 9;

// The widget's place in the screen's tab order; none when it carries no
// TabIndex or one that is not a whole number.
std::optional<int> OrdenDe(const QWidget* w) {
    const QVariant v = w->property(kTabIndex);
    // An invalid QVariant means the widget has no such dynamic property at all.
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    // A TabIndex stored as text converts when it holds a whole number, so "3" gives 3 and "abc"
    // gives none.
    const int n = v.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// This range includes Backspace (8), Tab (9), Enter (13) and Esc (27), so FiltrarTecla never
// refuses them.
bool EsControl(int caracter) { return (caracter >= 0 && caracter < 32) || caracter == 127; }
bool EsDigito(int caracter) { return caracter >= '0' && caracter <= '9'; }

bool Es(const QString& dataField, const char* nombre) {
    return dataField.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

}  // namespace

void FieldBinder::PrepararCampos(QWidget* formulario) {
    if (!formulario) return;
    for (QLineEdit* campo : formulario->findChildren<QLineEdit*>())
        if (campo->property(kDataField).isValid()) campo->clear();
}

bool FieldBinder::EsTeclaAvance(int teclaVirtual) const { return teclaVirtual == kEnter || teclaVirtual == kTab; }

void FieldBinder::Avanzar(QWidget* formulario, int teclaVirtual) {
    if (!formulario || !EsTeclaAvance(teclaVirtual)) return;

    struct Paso {
        int orden;
        QWidget* widget;
    };
    std::vector<Paso> pasos;
    for (QWidget* w : formulario->findChildren<QWidget*>()) {
        const auto orden = OrdenDe(w);
        // isVisibleTo: a widget the screen hid is skipped even while the
        // screen itself is not on display yet.
        if (orden && w->isEnabled() && w->isVisibleTo(formulario)) pasos.push_back({*orden, w});
    }
    if (pasos.empty()) return;
    // A stable sort keeps widgets of equal TabIndex in the order findChildren listed them.
    std::stable_sort(pasos.begin(), pasos.end(), [](const Paso& a, const Paso& b) { return a.orden < b.orden; });

    // The focused widget, or the one the screen would focus when it becomes
    // active; climbed up to the widget that carries the TabIndex (a compound
    // widget focuses an inner child).
    QWidget* actual = QApplication::focusWidget();
    // A focus widget outside this screen belongs to another window, so the screen's own remembered
    // focus widget is used instead.
    if (!actual || (actual != formulario && !formulario->isAncestorOf(actual))) actual = formulario->focusWidget();
    while (actual && actual != formulario && !OrdenDe(actual)) actual = actual->parentWidget();
    // Climbing up to the screen itself means no widget with a TabIndex holds the focus.
    if (actual == formulario) actual = nullptr;

    // With no current widget, the focus goes to the first widget in the order.
    size_t siguiente = 0;
    const auto it = std::find_if(pasos.begin(), pasos.end(), [&](const Paso& p) { return p.widget == actual; });
    if (it != pasos.end()) {
        // With orders 1, 2 and 5 and the focus on 5 (index 2), (2+1) % 3 = 0 wraps to the widget
        // numbered 1.
        siguiente = (static_cast<size_t>(it - pasos.begin()) + 1) % pasos.size();
    } else if (actual) {
        // The dereference is sound because the climb above stopped on a widget that has a
        // TabIndex. The widget is missing from the list only because it is disabled or hidden.
        // With orders 1, 2 and 5 and the focus on a disabled 3, the widget numbered 5 is chosen;
        // past the last order, the first is chosen.
        const int orden = *OrdenDe(actual);
        const auto mayor =
            std::find_if(pasos.begin(), pasos.end(), [&](const Paso& p) { return p.orden > orden; });
        siguiente = mayor == pasos.end() ? 0 : static_cast<size_t>(mayor - pasos.begin());
    }
    pasos[siguiente].widget->setFocus(Qt::TabFocusReason);
}

void FieldBinder::FiltrarTecla(QLineEdit* campo, int& caracter) {
    if (!campo || EsControl(caracter)) return;
    const QString dataField = campo->property(kDataField).toString().trimmed();
    if (Es(dataField, "Liquidacion")) {
        if (!EsDigito(caracter)) caracter = 0;
    } else if (Es(dataField, "Fecha_Desde") || Es(dataField, "Fecha_Hasta")) {
        if (!EsDigito(caracter) && caracter != '/') caracter = 0;
    } else if (Es(dataField, "UNegocio")) {
        // Only valid code points reach toUpper; digits and signs come back unchanged.
        if (caracter > 0 && caracter <= 0x10FFFF) caracter = static_cast<int>(QChar::toUpper(static_cast<char32_t>(caracter)));
    }
}

int FieldBinder::IndiceCampo(const QString& dataField, const QList<QLineEdit*>& campos) const {
    const QString buscado = dataField.trimmed();
    // A blank name never matches, not even a field whose DataField is blank too.
    if (buscado.isEmpty()) return -1;
    for (int i = 0; i < campos.size(); ++i) {
        // Null entries in the list are skipped.
        if (campos[i] && campos[i]->property(kDataField).toString().trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace corvan
