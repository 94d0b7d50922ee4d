#pragma once

#include "core/Amounts.h"
#include "core/ItemGrid.h"
#include "form/WindowContext.h"

#include <QStringList>
#include <array>

struct RecordBuffers;

// The list of chosen items with their price lines, the running totals and the total line, and
// the colours of the item boxes and service options under the mouse.
//
// The totals always equal the sums over exactly the ticked boxes: each change of a tick
// recomputes them from the ticks and the loaded catalogue, so that a reload, a service change
// or an untick of a line whose prices changed meanwhile cannot leave them out of step.
class CostSummary {
public:
    static constexpr quint32 Blue = 0xFF0000;
    static constexpr quint32 Magenta = 0xFF00FF;
    static constexpr quint32 OptionHover = 0x4080;
    static constexpr quint32 Black = 0x000000;

    CostSummary(const WindowContext& form, ItemGrid& grid, RecordBuffers& buffers);
    void connectHandlers();

    // The tick rule of box n (1 to 32): its line joins or leaves the cost list, the totals and
    // the total line follow, and the list is put in ascending box order.
    void updateCostSummary(int box);
    // Item box n changed its tick: the tick rule, then boxes 1 and 2 exclude each other.
    void checkClick(int box);

    void checkMouseMove(int box);
    void optionMouseMove(int option);
    void frame4MouseMove();
    void frame2MouseMove();

    qint64 amountTotal() const { return m_amountTotal; }
    qint64 factoredTotal() const { return m_factoredTotal; }
    // The chosen-item lines in descending box order (index 0 the highest box) and the index of
    // the last one, -1 when there is none; the report prints them from the top index down.
    const std::array<QString, 36>& itemLines() const { return m_itemLines; }
    int itemLineTop() const { return m_itemLineTop; }
    // The catalogue the boxes are costed with.
    const ItemGrid& grid() const { return m_grid; }
    // The chosen-item lines in ascending box order, as the report prints them.
    QStringList itemLinesInOrder() const;

    void setHoverColor(quint32 bgr) { m_hoverColor = bgr; }
    quint32 hoverColor() const { return m_hoverColor; }
    void setRegionalFormat(const RegionalFormat& format) { m_format = format; }

private:
    QString boxCaption(int box) const;
    bool isTicked(int box) const;
    void recomputeTotals(QStringList* unreadable);
    void sortList();
    void restItemBoxes();

    WindowContext m_form;
    ItemGrid& m_grid;
    RecordBuffers& m_buffers;
    RegionalFormat m_format = RegionalFormat::system();
    qint64 m_amountTotal = 0;
    qint64 m_factoredTotal = 0;
    std::array<QString, 36> m_itemLines;
    int m_itemLineTop = 0;
    quint32 m_hoverColor = 0;
};
