#pragma once

#include "Fingerprint.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The entries of a combo box, in order.
inline QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The lines of a list box, in order.
inline QStringList linesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
