#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The contents of an INI-layout text: "[section]" lines, each followed by "key=value" lines.
// Parsing trims every line and trims key and value on their side of the first "="; comment lines
// (starting with ";") are dropped. A section line may end in a comment ("[COMMON] ; note"). Lines
// before the first section are not read but kept, so that a rewrite never loses keys that the
// reader could not place. Section and key names compare without regard to letter case; a section
// that appears twice is merged into its first appearance.
class IniDocument
{
public:
    static IniDocument parse(const QString &text);
    QString toText() const;

    bool hasSection(const QString &section) const;
    // The value of the first line with the key, or fallback when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    // Sets the first line with the key, or appends the key (and the section) when missing.
    void setValue(const QString &section, const QString &key, const QString &value);

    QStringList sectionNames() const;
    QStringList keys(const QString &section) const;

private:
    struct Line
    {
        QString key;   // empty for a line without "=", kept as text
        QString value; // the whole line when key is empty
        bool hasKey = false;
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
    };

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;

    QStringList m_preamble; // lines before the first section, trimmed
    std::vector<Section> m_sections;
};
