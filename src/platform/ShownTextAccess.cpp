#include "ShownTextAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {
// The caption the label was named by; its accessible name itself stays empty, so that the label
// announces each new text as a change of its name.
const char* const Caption = "garvexCaption";
const char* const ShowsData = "garvexShowsData";

class ShownTextInterface : public QAccessibleWidget {
public:
    explicit ShownTextInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        if (kind == QAccessible::Name) {
            const QString caption = label->property(Caption).toString();
            const QString shown = label->text();
            if (caption.isEmpty())
                return shown;
            return shown.isEmpty() ? caption : caption + QLatin1Char(' ') + shown;
        }
        if (kind == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* shownTextFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QLabel") || !object || !object->property(ShowsData).toBool())
        return nullptr;
    return new ShownTextInterface(static_cast<QLabel*>(object));
}
} // namespace

namespace ShownTextAccess {

QString caption(const QLabel* label)
{
    return label->property(Caption).toString();
}

void expose(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(shownTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(Caption, label->accessibleName());
    label->setAccessibleName(QString());
    label->setProperty(ShowsData, true);
    // An interface made while the form was built answers for the label until it is dropped.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(label);
    if (cached && !dynamic_cast<ShownTextInterface*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

} // namespace ShownTextAccess
