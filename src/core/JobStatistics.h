#pragma once

#include "FieldTable.h"
#include "JobItems.h"
#include "JobRecord.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

// The days a statistics run covers, first and last included; "all dates" has neither.
struct StatisticsPeriod {
    enum class Kind { All, Month, Quarter, Year, Range };
    Kind kind = Kind::All;
    QDate first;
    QDate last;

    static StatisticsPeriod all();
    static StatisticsPeriod month(int year, int month);
    static StatisticsPeriod quarter(int year, int quarter);
    static StatisticsPeriod year(int year);
    // From one day to another, whichever order they come in.
    static StatisticsPeriod range(QDate from, QDate to);

    bool isAll() const { return kind == Kind::All; }
    bool contains(QDate day) const;
    // "All dates", "March 2026", "2nd quarter 2026", "2026", "2026-03-01 to 2026-04-15".
    QString caption() const;
};

// What the models and their items are called today: models[c][e] is the model at car-type
// position c and engine position e of the main window's lists; its items by box (1 to 32).
struct StatisticsNames {
    struct Model {
        QString name;
        std::array<QString, FieldSlots::LastItem> items; // index box - 1; empty: no name known
    };
    std::vector<std::vector<Model>> models;

    const Model* modelAt(int carType, int engine) const;
};

// Jobs and revenue, revenue being the factored totals of the jobs' total lines.
struct StatisticsFigure {
    qint64 jobs = 0;
    qint64 revenue = 0;
    bool operator==(const StatisticsFigure&) const = default;
};

struct StatisticsResult {
    struct Month {
        int year = 0;
        int month = 0;
        StatisticsFigure figure;
    };
    struct Line {
        QString name;
        StatisticsFigure figure;
    };
    // Where the name of an item came from.
    enum class ItemSource {
        SavedLines, // the item lines saved with the jobs
        Catalogue,  // the ticked box and today's catalogue of the job's model
        BoxNumber,  // nothing better known than the box: "item 7"
        Mixed,      // saved lines for some jobs, today's catalogue for others
    };
    struct Item {
        QString name;
        qint64 uses = 0; // jobs that had it
        ItemSource source = ItemSource::SavedLines;
    };

    StatisticsPeriod period;
    // Every month of a bounded period, in order, empty ones too; for all dates the months from
    // the first to the last dated job.
    std::vector<Month> months;
    // Jobs whose date cannot be read. Counted in the figures below only for all dates; for a
    // bounded period they are not placed, and this says how many there are (their revenue is
    // not summed then).
    StatisticsFigure undated;
    bool undatedCounted = false;
    // Oil service, inspection 1, inspection 2 and no service, in that order.
    std::vector<Line> services;
    // The ten most used items, most used first (equal uses by name).
    std::vector<Item> topItems;
    // The models seen, by jobs (then name); positions no model has count as "unknown model".
    std::vector<Line> models;
    // The jobs counted and their revenue.
    StatisticsFigure total;
    // Counted jobs whose total line holds no total (their revenue counts as 0).
    qint64 withoutTotal = 0;
    // Dated jobs outside the period.
    qint64 outside = 0;
    // Every job handed over.
    qint64 read = 0;
};

// Statistics of stored jobs, fed one job at a time: jobs and revenue per month, by service type
// and by model, and the most used items. A job's day is read from its record date as the
// regional format wrote it (JobFacts::recordDate); a job whose date cannot be read is counted as
// undated, never dropped. Items are named from the lines saved with the job when it has them,
// else from its ticked boxes and today's catalogue of its model.
class JobStatistics {
public:
    explicit JobStatistics(StatisticsPeriod period, StatisticsNames names = {},
                           QLocale locale = QLocale());

    // One stored job, with the item lines it was saved with (none for a job saved before jobs
    // kept their lines).
    void add(const JobRecord& job, const std::vector<JobItemLine>& lines = {});
    // Whether jobs of a record date count at all, asked before their other slots are read:
    // false when the date lies outside the period (the jobs are then counted as outside) or
    // cannot be read while the period is bounded (then they are counted as undated). Jobs turned
    // away are not handed to add(); those admitted are.
    bool admit(const QString& recordDate, qint64 jobs = 1);
    StatisticsResult result() const;

    static QString unknownModelName();
    static QString itemNumberName(int box);

private:
    struct ModelTally {
        StatisticsFigure figure;
        std::array<qint64, FieldSlots::LastItem> boxUses{};
    };
    std::optional<QDate> dayOf(const QString& text);
    static void count(StatisticsFigure& figure, std::optional<qint64> revenue);

    StatisticsPeriod m_period;
    StatisticsNames m_names;
    QLocale m_locale;
    // The same date text comes back for every job of a day; reading it once is most of the time
    // of a large run saved.
    QHash<QString, QDate> m_days;

    std::map<int, StatisticsFigure> m_months; // year * 12 + month - 1
    StatisticsFigure m_undated;
    std::array<StatisticsFigure, 4> m_services{};       // service type 1 to 3, then none
    std::map<std::pair<int, int>, ModelTally> m_models; // by car-type and engine position
    QHash<QString, qint64> m_savedItemUses;
    qint64 m_withoutTotal = 0;
    qint64 m_outside = 0;
    qint64 m_read = 0;
};
