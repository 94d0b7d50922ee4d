/*
 * Tallies stored jobs for a period. A StatisticsPeriod picks a span of days. JobStatistics takes
 * jobs through add, and can pre-screen them by date text with admit, counting jobs and revenue by
 * month, service and car model position, plus item uses. result folds these into month rows,
 * service rows, models by name and the ten most used items. Record dates are parsed through
 * JobFacts and cached per text, so the same locale must hold for a whole run.
 */
#include "JobStatistics.h"

#include "JobFacts.h"

#include <algorithm>

namespace {
int monthKey(QDate day)
{
    // Months are counted from year 0, so keys are consecutive across year ends and sort in time
    // order: a December and the January after it differ by one.
    return day.year() * 12 + day.month() - 1;
}

// Past this many different date texts a run stops remembering new ones (a workshop's jobs have
// a few thousand days; more texts than this means the dates are written in many ways).
constexpr qsizetype MaxRememberedDays = 1 << 16;
} // namespace

StatisticsPeriod StatisticsPeriod::all()
{
    return {};
}

StatisticsPeriod StatisticsPeriod::month(int year, int month)
{
    const QDate first(year, month, 1);
    // The last day is the day before the next month's first, so month lengths and leap years come
    // from QDate.
    return {Kind::Month, first, first.addMonths(1).addDays(-1)};
}

StatisticsPeriod StatisticsPeriod::quarter(int year, int quarter)
{
    // Quarter q starts in month 3(q-1)+1: quarter 2 starts in April and ends on the day before the
    // first of July.
    const QDate first(year, (quarter - 1) * 3 + 1, 1);
    return {Kind::Quarter, first, first.addMonths(3).addDays(-1)};
}

StatisticsPeriod StatisticsPeriod::year(int year)
{
    return {Kind::Year, QDate(year, 1, 1), QDate(year, 12, 31)};
}

StatisticsPeriod StatisticsPeriod::range(QDate from, QDate to)
{
    // Ends given backwards are swapped.
    if (to < from)
        std::swap(from, to);
    return {Kind::Range, from, to};
}

bool StatisticsPeriod::contains(QDate day) const
{
    // Even the unbounded period refuses an invalid day, so undated jobs never pass contains.
    if (isAll())
        return day.isValid();
    return day.isValid() && day >= first && day <= last;
}

QString StatisticsPeriod::caption() const
{
    const QLocale english = QLocale::c();
    switch (kind) {
    case Kind::All:
        return QStringLiteral("All dates");
    case Kind::Month:
        return QStringLiteral("%1 %2").arg(english.monthName(first.month())).arg(first.year());
    case Kind::Quarter:
        return QStringLiteral("Q%1 %2").arg((first.month() - 1) / 3 + 1).arg(first.year());
    case Kind::Year:
        return QString::number(first.year());
    case Kind::Range:
        return QStringLiteral("%1 to %2")
            .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
    }
    return QString();
}

const StatisticsNames::Model* StatisticsNames::modelAt(int carType, int engine) const
{
    // JobRecord::position gives -1 when a slot is unset; such positions, and positions past the
    // names table, give null and are later counted as the unknown model.
    if (carType < 0 || engine < 0 || std::size_t(carType) >= models.size() ||
        std::size_t(engine) >= models[std::size_t(carType)].size())
        return nullptr;
    return &models[std::size_t(carType)][std::size_t(engine)];
}

JobStatistics::JobStatistics(StatisticsPeriod period, StatisticsNames names, QLocale locale)
    : m_period(std::move(period))
    , m_names(std::move(names))
    , m_locale(std::move(locale))
{}

QString JobStatistics::unknownModelName()
{
    return QStringLiteral("unknown model");
}

QString JobStatistics::itemNumberName(int box)
{
    return QStringLiteral("item %1").arg(box);
}

std::optional<QDate> JobStatistics::dayOf(const QString& text)
{
    const auto known = m_days.constFind(text);
    // Unreadable texts are remembered as an invalid QDate, so each distinct text is parsed at most
    // once while the cache has room; past the cap, new texts are parsed each time.
    if (known != m_days.cend())
        return known->isValid() ? std::optional<QDate>(*known) : std::nullopt;
    const std::optional<QDate> day = JobFacts::recordDate(text, m_locale);
    if (m_days.size() < MaxRememberedDays)
        m_days.insert(text, day.value_or(QDate()));
    return day;
}

void JobStatistics::count(StatisticsFigure& figure, std::optional<qint64> revenue)
{
    ++figure.jobs;
    figure.revenue += revenue.value_or(0);
}

void JobStatistics::add(const JobRecord& job, const std::vector<JobItemLine>& lines)
{
    ++m_read;
    const std::optional<QDate> day = dayOf(job[FieldSlots::RecordDate]);
    // A dated job outside the period counts only as read and outside.
    if (day && !m_period.contains(*day)) {
        ++m_outside;
        return;
    }
    if (!day && !m_period.isAll()) {
        // Undated jobs belong to no bounded period; they are only said to exist.
        ++m_undated.jobs;
        return;
    }
    // A total line with no readable total still counts the job, with revenue 0, and the job is
    // tallied in withoutTotal.
    const std::optional<qint64> revenue = JobFacts::factoredTotal(job[FieldSlots::TotalLine]);
    if (!day) {
        count(m_undated, revenue);
    } else {
        count(m_months[monthKey(*day)], revenue);
    }
    if (!revenue)
        ++m_withoutTotal;

    const int service = JobFacts::serviceType(job);
    // Services 1 to 3 go to indexes 0 to 2 and no service goes to index 3; result maps them back
    // with service % 4.
    count(m_services[std::size_t(service > 0 ? service - 1 : 3)], revenue);

    ModelTally& model =
        m_models[{job.position(FieldSlots::CarType), job.position(FieldSlots::EngineType)}];
    count(model.figure, revenue);
    // Kept item lines are counted by name; a job without them falls back to its ticked boxes per
    // model, which are named from the catalogue only in result.
    if (!lines.empty()) {
        for (const JobItemLine& line : lines) {
            const QString name = line.name.trimmed();
            ++m_savedItemUses[name.isEmpty() ? itemNumberName(line.itemNo) : name];
        }
    } else {
        for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
            if (job.isTicked(box))
                ++model.boxUses[std::size_t(box - 1)];
        }
    }
}

bool JobStatistics::admit(const QString& recordDate, qint64 jobs)
{
    const std::optional<QDate> day = dayOf(recordDate);
    // Admits the jobs when their date would pass add's own test, and then changes no count here,
    // so read and the figures come from add. Otherwise the jobs are counted as read and as outside
    // or undated, in one step for all jobs that share this date text.
    if (day ? m_period.contains(*day) : m_period.isAll())
        return true;
    m_read += jobs;
    (day ? m_outside : m_undated.jobs) += jobs;
    return false;
}

StatisticsResult JobStatistics::result() const
{
    StatisticsResult result;
    result.period = m_period;
    result.read = m_read;
    result.outside = m_outside;
    result.withoutTotal = m_withoutTotal;
    result.undated = m_undated;
    result.undatedCounted = m_period.isAll();

    std::optional<int> firstMonth;
    std::optional<int> lastMonth;
    // A bounded period lists every month it spans, and the unbounded one every month from the
    // earliest to the latest dated job; months without jobs get zero rows.
    if (!m_period.isAll()) {
        firstMonth = monthKey(m_period.first);
        lastMonth = monthKey(m_period.last);
    } else if (!m_months.empty()) {
        firstMonth = m_months.begin()->first;
        lastMonth = m_months.rbegin()->first;
    }
    if (firstMonth) {
        for (int key = *firstMonth; key <= *lastMonth; ++key) {
            const auto found = m_months.find(key);
            const StatisticsFigure figure =
                found == m_months.end() ? StatisticsFigure() : found->second;
            // The key goes back to a year and month: 24290 gives 24290/12 = 2024 and 24290%12+1 =
            // 3.
            result.months.push_back({key / 12, key % 12 + 1, figure});
            result.total.jobs += figure.jobs;
            result.total.revenue += figure.revenue;
        }
    }
    // Undated jobs join the total only for the unbounded period; otherwise only their count is
    // reported.
    if (result.undatedCounted) {
        result.total.jobs += m_undated.jobs;
        result.total.revenue += m_undated.revenue;
    }

    for (int service = 1; service <= 4; ++service)
        result.services.push_back(
            {JobFacts::serviceName(service % 4), m_services[std::size_t(service - 1)]});

    // Models by name (positions of one model name count together, as do unknown positions),
    // and the uses of each item name.
    QHash<QString, StatisticsFigure> models;
    struct ItemTally {
        qint64 uses = 0;
        bool saved = false;
        bool catalogue = false;
        bool number = false;
    };
    QHash<QString, ItemTally> items;
    for (auto it = m_savedItemUses.cbegin(); it != m_savedItemUses.cend(); ++it) {
        ItemTally& tally = items[it.key()];
        tally.uses += it.value();
        tally.saved = true;
    }
    for (const auto& [position, tally] : m_models) {
        const StatisticsNames::Model* model = m_names.modelAt(position.first, position.second);
        StatisticsFigure& figure = models[model ? model->name : unknownModelName()];
        figure.jobs += tally.figure.jobs;
        figure.revenue += tally.figure.revenue;
        for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
            const qint64 uses = tally.boxUses[std::size_t(box - 1)];
            if (uses == 0)
                continue;
            // A box with no catalogue name, or under an unknown model, is named "item n", the same
            // key that kept lines without a name use.
            const QString name = model ? model->items[std::size_t(box - 1)].trimmed() : QString();
            ItemTally& item = items[name.isEmpty() ? itemNumberName(box) : name];
            item.uses += uses;
            (name.isEmpty() ? item.number : item.catalogue) = true;
        }
    }
    for (auto it = models.cbegin(); it != models.cend(); ++it)
        result.models.push_back({it.key(), it.value()});
    // Ties are broken by name, so the order does not depend on QHash iteration.
    std::sort(result.models.begin(), result.models.end(), [](const auto& a, const auto& b) {
        return a.figure.jobs != b.figure.jobs ? a.figure.jobs > b.figure.jobs : a.name < b.name;
    });

    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const ItemTally& tally = it.value();
        using Source = StatisticsResult::ItemSource;
        // Mixed when both saved lines and box counts reached the same name.
        const Source source = tally.saved && (tally.catalogue || tally.number) ? Source::Mixed
                              : tally.saved                                    ? Source::SavedLines
                              : tally.catalogue                                ? Source::Catalogue
                                                                               : Source::BoxNumber;
        result.topItems.push_back({it.key(), tally.uses, source});
    }
    std::sort(result.topItems.begin(), result.topItems.end(), [](const auto& a, const auto& b) {
        return a.uses != b.uses ? a.uses > b.uses : a.name < b.name;
    });
    if (result.topItems.size() > 10)
        result.topItems.resize(10);
    return result;
}
