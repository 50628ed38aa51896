/*
 * Parses INI text into an ordered list of sections, each keeping its lines in order, answers
 * lookups and edits on it, and writes it back out. Sections are found by a case-insensitive linear
 * search; parse and setValue use it to reuse an existing section instead of adding a second one.
 * Comment lines are never stored, so toText leaves them out, while lines without "=" survive as
 * plain text.
 */
#include "base/IniDocument.h"

#include <optional>

namespace {

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a section line ("[name]", optionally followed by a comment); nothing for other lines.
std::optional<QString> SectionName(const QString &line)
{
    if (!line.startsWith(u'['))
        return std::nullopt;
    // The first ']' ends the name, so a line such as "[a]b" is not a section line and is kept as
    // an ordinary line instead.
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    const QString rest = line.mid(close + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(u';'))
        return std::nullopt;
    return line.mid(1, close - 1).trimmed();
}

} // namespace

IniDocument IniDocument::parse(const QString &text)
{
    IniDocument document;
    Section *current = nullptr;
    // Lines are split at '\n' only; trimming then removes the '\r' left by Windows line ends.
    const QStringList rawLines = text.split(u'\n');
    for (const QString &raw : rawLines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (const std::optional<QString> name = SectionName(line)) {
            // current may point into m_sections, and only a push_back can invalidate it; every
            // push_back here is followed at once by re-pointing current at the new back element.
            current = document.findSection(*name);
            if (!current) {
                document.m_sections.push_back({*name, {}});
                current = &document.m_sections.back();
            }
            continue;
        }
        if (!current) {
            document.m_preamble.append(line);
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            current->lines.push_back({QString(), line, false});
        else
            current->lines.push_back({line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), true});
    }
    return document;
}

QString IniDocument::toText() const
{
    QString text;
    for (const QString &line : m_preamble)
        text += line + u'\n';
    // A blank line separates consecutive sections, and the preamble from the first section, but no
    // blank line starts the text.
    bool first = m_preamble.isEmpty();
    for (const Section &section : m_sections) {
        if (!first)
            text += u'\n';
        first = false;
        text += QStringLiteral("[") + section.name + QStringLiteral("]\n");
        for (const Line &line : section.lines)
            text += (line.hasKey ? line.key + u'=' + line.value : line.value) + u'\n';
    }
    return text;
}

IniDocument::Section *IniDocument::findSection(const QString &name)
{
    for (Section &section : m_sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniDocument::Section *IniDocument::findSection(const QString &name) const
{
    return const_cast<IniDocument *>(this)->findSection(name);
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QString IniDocument::value(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (line.hasKey && SameName(line.key, key))
                return line.value;
        }
    }
    return fallback;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *found = findSection(section);
    if (!found) {
        // A missing section is appended at the end under the requested name as given.
        m_sections.push_back({section, {}});
        found = &m_sections.back();
    }
    for (Line &line : found->lines) {
        if (line.hasKey && SameName(line.key, key)) {
            line.value = value;
            return;
        }
    }
    // A new key goes after all existing lines of the section, including keyless text lines.
    found->lines.push_back({key, value, true});
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names += section.name;
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (line.hasKey)
                names += line.key;
        }
    }
    return names;
}
