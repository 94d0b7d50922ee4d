#pragma once

#include <QString>
#include <array>

// The loaded repair catalogue: row r holds the item of box r + 1, columns 0 to 11 the item
// table's columns (a Null cell reads "**"); columns 12 to 15 stay empty. Rows 32 to 35 can hold
// items that no box shows.
class ItemGrid {
public:
    static constexpr int Rows = 36;
    static constexpr int Columns = 16;

    // Column meanings.
    static constexpr int Name = 4;
    static constexpr int FirstFactor = 6;
    static constexpr int SecondFactor = 8;
    static constexpr int LineAmount = 9;
    static constexpr int TotalFactor = 10;
    static constexpr int FactoredAmount = 11;

    QString& cell(int row, int column) { return m_cells[row][column]; }
    const QString& cell(int row, int column) const { return m_cells[row][column]; }
    // The row of item box n (1 to 32).
    QString& ofBox(int box, int column) { return cell(box - 1, column); }
    const QString& ofBox(int box, int column) const { return cell(box - 1, column); }

    void clear()
    {
        for (auto& row : m_cells)
            row.fill(QString());
    }

private:
    std::array<std::array<QString, Columns>, Rows> m_cells;
};
