/*
 * Reads everything the stores hand back (each job's fields, each job's item lines, each model and
 * its item table's version) and folds it into one SHA-256 digest, so equal results mean the stores
 * return the same contents. Jobs are walked first and their sequence numbers kept, and item lines
 * are read only after that walk ends. A job walk that fails returns "unreadable: " and the error
 * instead of a digest.
 */
#pragma once

#include "store/CatalogueStore.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QCryptographicHash>

// A digest of everything stored (jobs, their item lines, models and catalogues), read through
// the stores themselves, to tell whether a refused operation changed anything.
inline QByteArray contentsOf(const DatabaseAddress& address)
{
    Database database(address);
    RecordStore records(database);
    CatalogueStore catalogue(database);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<qint64> sequences;
    const Result<qint64> jobs = records.forEachJob([&](const RecordRow& job) {
        for (const std::optional<QString>& field : job)
            digest.addData(field ? (QStringLiteral("T") + *field).toUtf8() : QByteArray("N"));
        sequences.push_back(job[0].value_or(QString()).toLongLong());
        return true;
    });
    if (!jobs)
        return QByteArray("unreadable: ") + jobs.error().toUtf8();
    for (const qint64 sequence : sequences) {
        const Result<std::vector<JobItemLine>> lines = records.itemsOf(sequence);
        for (const JobItemLine& line : lines.value())
            digest.addData(QStringLiteral("%1|%2|%3")
                               .arg(line.lineNo)
                               .arg(line.name, line.unitPrice)
                               .toUtf8());
    }
    const Result<std::vector<CatalogueStore::Model>> models = catalogue.models(true);
    for (const CatalogueStore::Model& model : models.value()) {
        digest.addData(QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(model.id)
                           .arg(model.carType, model.engine, model.itemTable)
                           .arg(model.retired)
                           .toUtf8());
        // Only the item table's version is digested, not its rows.
        digest.addData(catalogue.readItems(model.itemTable).value().version.toLatin1());
    }
    return digest.result();
}
