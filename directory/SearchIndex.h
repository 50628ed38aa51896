#pragma once

#include "directory/GisResultRec.h"
#include "directory/SearchModes.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QThread;
class TData;
class TDM;

// The searches of the search page answered from memory: every street, self-named place, stop,
// house and enterprise row and the whole rubric list, read once. Each list is held in the order the
// search statements give when every row matches, with the texts those statements compare; a search
// keeps the rows whose texts match by the statement's rule (CONTAINING, the word rule, LIKE), so
// the rows and their order are those of SearchRows and SearchRubrics for the same text. Texts are
// compared as the engine compares them: in Windows-1251, letter case folded byte by byte.
//
// The index is not updated: it shows the directory as it was read.
class TSearchIndex
{
public:
    // Reads every list through the data modules' own queries (the search queries are left open on
    // their whole lists). Database errors are thrown (db::Error).
    static std::unique_ptr<TSearchIndex> Read(TData &data, TDM &dm);
    // Reads through an attachment of its own to that database with those parameter lines, closed
    // when done.
    static std::unique_ptr<TSearchIndex> ReadDatabase(const QString &databaseName, const QStringList &params);

    // The rows SearchRows gives for the mode and texts (none for the rubric mode).
    TGisResultArray Rows(TSearchMode mode, const QString &text, const QString &houseText = QString()) const;
    // The list SearchRubrics gives for the text.
    std::vector<TRubricEntry> Rubrics(const QString &text) const;

    // Rows held per list, and an estimate of the bytes the index holds.
    std::size_t RowCount() const;
    std::size_t MemoryBytes() const;

    // A compared text: the engine's bytes, and those bytes with their letters in upper case (the
    // word rule's copy cut to the 255 bytes it compares).
    struct Text
    {
        bool Null = true;
        QByteArray Raw;
        QByteArray Folded;
    };

private:
    // A street, self-named place, stop or house row holds only its kind, object and name.
    struct Named // a street, self-named place or stop with the texts it is found by
    {
        quint8 Kind = rkNone;
        int ObjCode = 0;
        QString Name;
        std::vector<QByteArray> Folded;
    };
    struct House
    {
        int ObjCode = 0;
        QString Name;
        int Street = -1; // index into m_streetNames
        QByteArray Key;  // the house number as the house search compares it
    };
    struct Enterprise
    {
        TGisResultRec Row;
        Text Name;
        Text Address;
    };
    struct Rubric
    {
        TRubricEntry Entry;
        Text Name;
        std::vector<Text> SubNames;
    };

    TGisResultArray NamedRows(const std::vector<Named> &list, const QString &text) const;
    TGisResultArray HouseRows(const QString &streetText, const QString &houseText) const;
    TGisResultArray EnterpriseRows(const QString &text, bool byAddress) const;

    std::vector<Named> m_streets;
    std::vector<Named> m_stops;
    std::vector<std::array<QByteArray, 2>> m_streetNames; // folded full names, both languages
    // Houses street by street in the house search's order.
    std::vector<House> m_houses;
    std::vector<Enterprise> m_enterprises;
    std::vector<Rubric> m_rubrics;
};

// Reads a search index in a thread of its own, with its own attachment, so that the window stays
// responsive; Index() is null until Ready is emitted.
class TSearchIndexLoader : public QObject
{
    Q_OBJECT

public:
    explicit TSearchIndexLoader(QObject *parent = nullptr);
    ~TSearchIndexLoader() override; // waits for a read under way

    // Starts the read of the database with those parameter lines (a connection's databaseName()
    // and params()). Once only.
    void Start(const QString &databaseName, const QStringList &params);

    const TSearchIndex *Index() const { return m_index.get(); }
    // Why the read failed; empty while it runs or when it succeeded.
    const QString &Error() const { return m_error; }

Q_SIGNALS:
    void Ready();
    void Failed(const QString &message);

private:
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<const TSearchIndex> m_index;
    QString m_error;
};
