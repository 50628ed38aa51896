/*
 * Fills a city model's directory: rubrics, agents and sources, enterprises placed in existing
 * buildings, their optional extras, and the logo and contacts DATA records. DirectoryBuilder::run
 * fixes the order. Rubrics and building lists must exist before enterprises are made, extras are
 * drawn from the finished enterprise list, and buildRecords reads logos that buildExtras stored.
 * Every random choice comes from the builder's one CityRandom. The builder reads the plan's
 * buildings and size profile and the model's objects and streets, and appends to the model's
 * directory lists.
 */
#include "tools/gencity/CityBuilder.h"
#include "tools/gencity/CityNames.h"
#include "tools/gencity/DataRecords.h"
#include "tools/gencity/Pictures.h"
#include "tools/gencity/RubricCatalog.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace gencity {

namespace {

using names::Pair;

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The two legal-form lists are read at the same index, drawn once from 0 to 3, so the Ukrainian
// and Russian names carry matching forms.
const char *const kLegalUk[] = {"ТОВ", "ПП", "ПАТ", "ФОП"};
const char *const kLegalRu[] = {"ООО", "ЧП", "ПАО", "ФЛП"};

const char *const kSlogans[] = {
    "Качество по доступным ценам",
    "Мы работаем для вас",
    "Всегда свежие продукты",
    "Лучший выбор в городе",
    "Быстро, надежно, недорого",
    "Ждем вас ежедневно",
    "Скидки до 30%",
    "Новая коллекция уже в продаже",
    "Профессионально и в срок",
    "Ваш надежный партнер",
    "Работаем без выходных",
    "Гарантия качества",
};

const char *const kComments[] = {
    "Круглосуточно.",
    "Скидки пенсионерам и студентам 10%.",
    "Бесплатная парковка для клиентов.",
    "Доставка по городу бесплатно при заказе от 500 грн.",
    "Принимаем к оплате платежные карты.",
    "Работаем без выходных и перерыва на обед.",
    "Вход со двора, второй этаж.",
    "Предварительная запись по телефону.",
    "Новый адрес с 1 марта!",
    "Оптовым покупателям - особые условия.",
};

const char *const kAbout[] = {
    "Работаем ежедневно с 9:00 до 20:00.",
    "Гибкая система скидок для постоянных клиентов.",
    "Более десяти лет на рынке города.",
    "Консультации специалистов бесплатно.",
    "Собственный склад и доставка.",
    "Официальный представитель ведущих производителей.",
    "Индивидуальный подход к каждому клиенту.",
};

const char *const kAgents[] = {"Петренко Ольга", "Соколов Андрей", "Мельник Ирина", "Ткаченко Сергей",
                               "Орлова Наталья"};
const char *const kSources[] = {"Анкета", "Телефонный опрос", "Сайт предприятия", "Рекламный договор"};

// Codes are handed out from 1 and appended in order, so lookups such as rubrics[code - 1] and
// enterprises[code - 1] hold only when those model lists start empty.
class DirectoryBuilder
{
public:
    DirectoryBuilder(CityPlan &plan, CityModel &model, CityRandom random)
        : m_plan(plan), m_model(model), m_random(random)
    {}

    void run()
    {
        buildRubrics();
        indexBuildings();
        // Agents and sources get codes 1 to n in array order. buildEnterprises draws e.agent and
        // e.source from the same ranges.
        for (int i = 0; i < static_cast<int>(std::size(kAgents)); ++i)
            m_model.agents.append({i + 1, u8(kAgents[i])});
        for (int i = 0; i < static_cast<int>(std::size(kSources)); ++i)
            m_model.sources.append({i + 1, u8(kSources[i])});
        buildEnterprises();
        buildExtras();
        buildRecords();
    }

private:
    // Top rubrics take codes 1 to T with owner 0; subrubrics then continue the count with their
    // top's code as owner. Two tops with three subs each give tops 1 and 2, subs 3, 4, 5 under the
    // first and 6, 7, 8 under the second. m_subCodes[t] lists the codes under catalog entry t.
    void buildRubrics()
    {
        const QList<TopRubric> &catalog = rubricCatalog();
        int code = 1;
        for (const TopRubric &top : catalog) {
            m_topCodes.append(code);
            m_model.rubrics.append({code++, 0, u8(top.name)});
        }
        for (qsizetype t = 0; t < catalog.size(); ++t) {
            QList<int> subs;
            for (const char *sub : catalog[t].subs) {
                subs.append(code);
                m_model.rubrics.append({code++, m_topCodes[t], u8(sub)});
            }
            m_subCodes.append(subs);
        }
    }

    void indexBuildings()
    {
        // Only buildings with a street and a house-number tag can hold an enterprise. The lists
        // hold indexes into m_plan.buildings and may overlap. m_streetObjects holds object indexes
        // instead, because chooseEnterprises compares them with Enterprise::building.
        for (qsizetype i = 0; i < m_plan.buildings.size(); ++i) {
            const CityPlan::BuildingInfo &b = m_plan.buildings[i];
            const MapObject &o = m_model.objects[b.object];
            if (o.street < 0 || o.tag(Tag::HouseNumber).isEmpty())
                continue;
            const int index = static_cast<int>(i);
            m_any.append(index);
            if (b.industrial || o.layer == Layer::IndustrialBuildings)
                m_industrial.append(index);
            if (o.layer == Layer::PublicBuildings)
                m_public.append(index);
            if (b.zone == Zone::Centre || b.onMainRoad) {
                m_street.append(index);
                m_streetObjects.insert(b.object);
            }
            if (o.layer != Layer::SmallBuildings && !b.industrial)
                m_offices.append(index);
        }
    }

    int pickBuilding(Placement placement)
    {
        // The first list depends on the placement, and m_any is the fallback, so -1 comes back
        // only when both are empty. Public uses public buildings 80% of the time and offices
        // otherwise; Anywhere uses offices 75% of the time and any building otherwise. The result
        // is an object index, not a building index.
        const QList<int> *lists[] = {&m_offices, &m_any};
        switch (placement) {
        case Placement::Street:
            lists[0] = &m_street;
            break;
        case Placement::Public:
            lists[0] = m_random.chance(0.8) ? &m_public : &m_offices;
            break;
        case Placement::Industrial:
            lists[0] = &m_industrial;
            break;
        case Placement::Anywhere:
            lists[0] = m_random.chance(0.75) ? &m_offices : &m_any;
            break;
        }
        for (const QList<int> *list : lists) {
            if (!list->isEmpty())
                return m_plan.buildings[m_random.pick(*list)].object;
        }
        return -1;
    }

    QString person(bool ukrainian, int surname, int first, int middle) const
    {
        const Pair &s = names::surnames()[surname];
        const Pair &a = names::initials()[first];
        const Pair &b = names::initials()[middle];
        return ukrainian ? names::uk(s) + u' ' + names::uk(a) + u' ' + names::uk(b)
                         : names::ru(s) + u' ' + names::ru(a) + u' ' + names::ru(b);
    }

    // Draws a surname and two initials once and renders the same indexes in both languages, so the
    // Ukrainian and Russian texts name one person.
    void randomPerson(QString &uk, QString &ru)
    {
        const int s = m_random.uniformInt(0, static_cast<int>(names::surnames().size()) - 1);
        const int a = m_random.uniformInt(0, static_cast<int>(names::initials().size()) - 1);
        const int b = m_random.uniformInt(0, static_cast<int>(names::initials().size()) - 1);
        uk = person(true, s, a, b);
        ru = person(false, s, a, b);
    }

    // Name of a new enterprise of a top rubric; false when the rubric has no names left.
    bool makeName(int top, QString &uk, QString &ru, QString &slug)
    {
        const TopRubric &rubric = rubricCatalog()[top];
        // Makes up to eight attempts; a name is accepted when its Russian form is new. A Brand
        // name is also accepted on the eighth attempt even if taken. Fixed names are handed out in
        // catalog order, and the method gives up at once when they run out. A rubric without types
        // uses an empty type pair.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const Pair type = rubric.types.isEmpty() ? Pair{"", ""} : m_random.pick(rubric.types);
            const Pair &brand = m_random.pick(names::brands());
            slug = names::transliterate(names::ru(brand));
            switch (rubric.style) {
            case NameStyle::Brand: {
                // A pattern below 50, or any pattern when the rubric has no suffix, gives type
                // plus quoted brand. 50 to 79 gives legal form plus quoted brand-suffix and adds
                // the suffix to the slug; 80 to 99 gives legal form plus quoted brand.
                const int pattern = m_random.uniformInt(0, 99);
                const int legal = m_random.uniformInt(0, 3);
                const bool compound = rubric.suffix.ru[0] != '\0';
                if (pattern < 50 || !compound) {
                    uk = names::uk(type) + u' ' + names::quoted(names::uk(brand));
                    ru = names::ru(type) + u' ' + names::quoted(names::ru(brand));
                } else if (pattern < 80) {
                    uk = u8(kLegalUk[legal]) + u' ' +
                         names::quoted(names::uk(brand) + u'-' + names::uk(rubric.suffix));
                    ru = u8(kLegalRu[legal]) + u' ' +
                         names::quoted(names::ru(brand) + u'-' + names::ru(rubric.suffix));
                    slug += u'-' + names::transliterate(names::ru(rubric.suffix));
                } else {
                    uk = u8(kLegalUk[legal]) + u' ' + names::quoted(names::uk(brand));
                    ru = u8(kLegalRu[legal]) + u' ' + names::quoted(names::ru(brand));
                }
                break;
            }
            case NameStyle::Numbered: {
                const int number = m_random.uniformInt(1, 60);
                uk = names::uk(type) + u8(" № ") + QString::number(number);
                ru = names::ru(type) + u8(" № ") + QString::number(number);
                if (m_random.chance(0.3)) {
                    uk += u' ' + names::quoted(names::uk(brand));
                    ru += u' ' + names::quoted(names::ru(brand));
                }
                // The slug is the transliterated type cut at its first hyphen, with the number
                // appended.
                slug = names::transliterate(names::ru(type)).section(u'-', 0, 0) + QString::number(number);
                break;
            }
            case NameStyle::Person: {
                QString pu, pr;
                randomPerson(pu, pr);
                uk = names::uk(type) + u' ' + pu;
                ru = names::ru(type) + u' ' + pr;
                // The slug is the transliterated Russian surname, the first word of the person
                // text.
                slug = names::transliterate(pr.section(u' ', 0, 0));
                break;
            }
            case NameStyle::Saint: {
                const Pair &saint = m_random.pick(names::saints());
                uk = names::uk(type) + u' ' + names::uk(saint);
                ru = names::ru(type) + u' ' + names::ru(saint);
                slug = names::transliterate(names::ru(saint));
                break;
            }
            case NameStyle::Fixed: {
                int &used = m_fixedUsed[top];
                if (used >= rubric.fixedNames.size())
                    return false;
                const Pair &name = rubric.fixedNames[used++];
                uk = names::uk(name);
                ru = names::ru(name);
                slug = QStringLiteral("vgrad-gov");
                break;
            }
            }
            // Shops of one name at several addresses are common; in a big directory they cannot
            // be avoided.
            if (!m_names.contains(ru) || (attempt == 7 && rubric.style == NameStyle::Brand)) {
                m_names.insert(ru);
                return true;
            }
        }
        return false;
    }

    QString phoneNumber()
    {
        // Zero-pads 0 to 99 to two digits, so 7 becomes "07". About 15% of numbers use the (067)
        // form with a 100 to 999 group; the rest use the (0612) form with a 20 to 79 group.
        auto two = [this] {
            return QStringLiteral("%1").arg(m_random.uniformInt(0, 99), 2, 10, QLatin1Char('0'));
        };
        if (m_random.chance(0.15))
            return QStringLiteral("(067) %1-%2-%3").arg(m_random.uniformInt(100, 999)).arg(two(), two());
        return QStringLiteral("(0612) %1-%2-%3").arg(m_random.uniformInt(20, 79)).arg(two(), two());
    }

    void buildEnterprises()
    {
        const QList<TopRubric> &catalog = rubricCatalog();
        QList<double> weights;
        for (const TopRubric &top : catalog)
            weights.append(top.weight);
        QHash<int, QList<int>> chains; // top rubric -> heads of chains
        int code = 1;
        int failures = 0;
        // Stops when the profile's enterprise count is reached, after 1000 failed names, or as
        // soon as no building can be picked. Codes are assigned from 1 in append order, so code c
        // sits at index c - 1, which the branch lookup relies on.
        while (m_model.enterprises.size() < m_plan.profile.enterprises && failures < 1000) {
            const int top = m_random.weighted(weights);
            const TopRubric &rubric = catalog[top];
            Enterprise e;
            QString slug;
            // Shops, pharmacies and banks often have branches.
            const bool chainRubric =
                rubric.style == NameStyle::Brand && rubric.placement == Placement::Street;
            // chains maps a top rubric index to head codes. Only Brand rubrics placed on streets
            // have chains. A branch is made in 20% of draws once a head exists, and a new
            // non-branch enterprise of such a rubric becomes a head 30% of the time.
            const QList<int> &heads = chains[top];
            if (chainRubric && !heads.isEmpty() && m_random.chance(0.2)) {
                const Enterprise &head = m_model.enterprises[m_random.pick(heads) - 1];
                // Branch numbers count from 1 per head, so a head's third branch carries number 3.
                // A branch copies its head's rubrics, web and email, and points to the head
                // through owner.
                const int branch = ++m_branches[head.code];
                e.owner = head.code;
                e.name = head.name + u8(" (филиал № ") + QString::number(branch) + u')';
                e.nameUk = head.nameUk + u8(" (філія № ") + QString::number(branch) + u')';
                e.rubrics = head.rubrics;
                e.web = head.web;
                e.email = head.email;
            } else {
                if (!makeName(top, e.nameUk, e.name, slug)) {
                    ++failures;
                    continue;
                }
                const QList<int> &subs = m_subCodes[top];
                // One subrubric is picked, plus up to two more draws that are dropped when
                // repeated. An enterprise therefore has one to three distinct subrubrics, with the
                // first draw first.
                QList<int> chosen{m_random.pick(subs)};
                const int extra = m_random.uniformInt(0, 2);
                for (int k = 0; k < extra; ++k) {
                    const int sub = m_random.pick(subs);
                    if (!chosen.contains(sub))
                        chosen.append(sub);
                }
                e.rubrics = chosen;
                if (m_random.chance(0.35))
                    e.web = u8("www.") + slug + u8(".example");
                if (m_random.chance(0.55))
                    e.email = (m_random.chance(0.5) ? u8("info@") : u8("office@")) + slug + u8(".example");
            }
            e.building = pickBuilding(rubric.placement);
            if (e.building < 0)
                break;
            e.code = code++;
            if (chainRubric && e.owner == 0 && m_random.chance(0.3))
                chains[top].append(e.code);
            const MapObject &house = m_model.objects[e.building];
            e.street = house.street;
            e.dom = house.tag(Tag::HouseNumber);
            // A leading № on the house number is cut off, along with the space after it, so DOM
            // keeps only the number.
            if (e.dom.startsWith(u'№'))
                e.dom = e.dom.mid(1).trimmed();
            if (m_random.chance(0.05))
                e.korp = QString::number(m_random.uniformInt(1, 3));
            if (house.layer != Layer::SmallBuildings && m_random.chance(0.35))
                e.kv = QString::number(m_random.uniformInt(1, 250));
            const QPointF at = geo::centroid(house.points);
            // Derives the index from the building centroid in 1500-unit cells. A centroid at
            // (3000, 4500) gives 2 * 13 + 3 * 7 = 47, and 87500 + 47 % 90 = 87547.
            e.postIndex =
                87500 + (static_cast<int>(at.x() / 1500) * 13 + static_cast<int>(at.y() / 1500) * 7) % 90;
            auto address = [&](const QString &title) {
                QString a = title + u8(", ") + e.dom;
                if (!e.korp.isEmpty())
                    a += u8(", корп. ") + e.korp;
                if (!e.kv.isEmpty())
                    a += u8(", оф. ") + e.kv;
                return a;
            };
            e.address = address(m_model.streetTitleRu(e.street));
            e.addressUk = address(m_model.streetTitleUk(e.street));
            e.phone = phoneNumber();
            // The second number keeps only the part after its first space, so the bracketed code
            // is not repeated.
            if (m_random.chance(0.3))
                e.phone += u8(", ") + phoneNumber().section(u' ', 1);
            // 35% of enterprises use their first phone as both fax and phone-fax, 20% get a
            // separate fax number, and the remaining 45% have no fax.
            const double faxKind = m_random.uniform();
            if (faxKind < 0.35) {
                e.fax = e.phone.section(u',', 0, 0);
                e.phoneFax = e.fax;
            } else if (faxKind < 0.55) {
                e.fax = phoneNumber();
            }
            randomPerson(e.headUk, e.head);
            QString contactUk;
            // The contact's Ukrainian form is drawn but only the Russian one is stored.
            randomPerson(contactUk, e.contact);
            e.agent = m_random.uniformInt(1, static_cast<int>(std::size(kAgents)));
            e.source = m_random.uniformInt(1, static_cast<int>(std::size(kSources)));
            if (m_random.chance(0.4)) {
                // rubrics[code - 1] finds the first subrubric's name because rubric codes equal
                // their position plus one.
                const QString sub = m_model.rubrics[e.rubrics.first() - 1].name;
                e.about = u8("Основной профиль: ") + sub.toLower() + u8(". ") +
                          u8(m_random.pick(QList<const char *>(std::begin(kAbout), std::end(kAbout))));
            }
            // ANKETA_NUM is the code padded with zeros to six digits, so code 42 gives А-000042.
            e.anketa = QStringLiteral("А-%1").arg(e.code, 6, 10, QLatin1Char('0'));
            m_model.enterprises.append(e);
        }
    }

    EnterpriseExtras &extrasFor(int code)
    {
        // Keeps one extras entry per enterprise code. m_extrasIndex maps the code to its index in
        // m_model.extras, and an entry is appended on first use. The returned reference can be
        // invalidated by the next append, so callers use it right away.
        if (const auto it = m_extrasIndex.find(code); it != m_extrasIndex.end())
            return m_model.extras[*it];
        EnterpriseExtras x;
        x.enterprise = code;
        m_model.extras.append(x);
        m_extrasIndex.insert(code, static_cast<int>(m_model.extras.size()) - 1);
        return m_model.extras.last();
    }

    // Distinct enterprises, preferring the ones on main streets and in the centre.
    QList<int> chooseEnterprises(int count)
    {
        // Weight is 1 for a head or independent enterprise and 0.2 for a branch, times 3 on a
        // centre or main-road building, so a branch there weighs 0.6. At most count * 20 draws are
        // made, so the result can be shorter than count. It holds indexes into
        // m_model.enterprises, not codes.
        QList<double> weights;
        for (const Enterprise &e : std::as_const(m_model.enterprises))
            weights.append((e.owner == 0 ? 1.0 : 0.2) * (m_streetObjects.contains(e.building) ? 3.0 : 1.0));
        QList<int> chosen;
        QSet<int> seen;
        for (int tries = 0; chosen.size() < count && tries < count * 20; ++tries) {
            const int i = m_random.weighted(weights);
            if (seen.contains(i))
                continue;
            seen.insert(i);
            chosen.append(i);
        }
        return chosen;
    }

    void buildExtras()
    {
        const SizeProfile &p = m_plan.profile;
        const QList<const char *> slogans(std::begin(kSlogans), std::end(kSlogans));
        const QList<const char *> comments(std::begin(kComments), std::end(kComments));
        auto slogan = [&] { return u8(m_random.pick(slogans)); };
        // Each kind of extra is drawn independently, so one enterprise can get several. Counts
        // come from the size profile except marks and comments: one per 25 enterprises with at
        // least 3, and one per 12 with at least 4. For 500 enterprises that gives 20 marks and 41
        // comments.
        for (const int i : chooseEnterprises(p.startList))
            extrasFor(m_model.enterprises[i].code).inStartList = true;
        for (const int i : chooseEnterprises(std::max(3, static_cast<int>(m_model.enterprises.size() / 25))))
            extrasFor(m_model.enterprises[i].code).marked = true;
        for (const int i : chooseEnterprises(std::max(4, static_cast<int>(m_model.enterprises.size() / 12))))
            extrasFor(m_model.enterprises[i].code).comment = u8(m_random.pick(comments));
        for (const int i : chooseEnterprises(p.tickerLines)) {
            const Enterprise &e = m_model.enterprises[i];
            // A ticker line joins the name, a random slogan and the first phone number.
            extrasFor(e.code).ticker =
                e.name + u8(" — ") + slogan() + u8("! Тел. ") + e.phone.section(u',', 0, 0);
        }
        for (const int i : chooseEnterprises(p.topBanners)) {
            const Enterprise &e = m_model.enterprises[i];
            extrasFor(e.code).topBanner = pictures::topBanner(e.name, slogan(), m_random);
        }
        for (const int i : chooseEnterprises(p.listBanners)) {
            const Enterprise &e = m_model.enterprises[i];
            extrasFor(e.code).listBanner = pictures::listBanner(e.name, slogan(), m_random);
        }
        for (const int i : chooseEnterprises(p.photos)) {
            const Enterprise &e = m_model.enterprises[i];
            extrasFor(e.code).photo = pictures::photo(e.name, m_random);
        }
        for (const int i : chooseEnterprises(p.articles)) {
            const Enterprise &e = m_model.enterprises[i];
            // The article uses the first subrubric's name and falls back to a random line when the
            // enterprise has no description.
            const QString rubric = m_model.rubrics[e.rubrics.first() - 1].name;
            QString about = e.about;
            if (about.isEmpty())
                about = u8(m_random.pick(QList<const char *>(std::begin(kAbout), std::end(kAbout))));
            extrasFor(e.code).info = pictures::article(e.name, rubric, e.address, e.phone, about);
        }
        for (const int i : chooseEnterprises(p.logos)) {
            const Enterprise &e = m_model.enterprises[i];
            EnterpriseExtras &x = extrasFor(e.code);
            x.logo = pictures::logo(e.name, m_random);
            // The drawn order is kept, and it becomes the entry order of the logo table.
            m_logoOrder.append(i);
        }
    }

    // Each logo entry sits at the grid point of its building's centroid and takes the bitmap
    // buildExtras stored. Enterprises with none of the four contact texts are left out of the
    // contacts table, whose keys are drawn from the builder's random generator.
    void buildRecords()
    {
        QList<records::LogoEntry> logos;
        for (const int i : m_logoOrder) {
            const Enterprise &e = m_model.enterprises[i];
            records::LogoEntry entry;
            entry.code = e.code;
            const PointRecordWriter::Point at =
                m_model.gridPoint(geo::centroid(m_model.objects[e.building].points));
            entry.vertical = at.vertical;
            entry.horizontal = at.horizontal;
            entry.bitmap = m_model.extras[m_extrasIndex.value(e.code)].logo;
            logos.append(entry);
        }
        m_model.logoTable = records::logoTable(logos);
        QList<records::ContactEntry> contacts;
        for (const Enterprise &e : std::as_const(m_model.enterprises)) {
            if (e.phone.isEmpty() && e.fax.isEmpty() && e.email.isEmpty() && e.web.isEmpty())
                continue;
            contacts.append({e.code, e.phone, e.fax, e.email, e.web});
        }
        m_model.contactsTable = records::contactsTable(contacts, m_random);
    }

    CityPlan &m_plan;
    CityModel &m_model;
    CityRandom m_random;
    QList<int> m_topCodes;
    QList<QList<int>> m_subCodes;
    // Indexes into m_plan.buildings, filled by indexBuildings and read by pickBuilding.
    QList<int> m_any, m_industrial, m_public, m_street, m_offices;
    // Russian names already given out, used by makeName to avoid repeats.
    QSet<QString> m_names;
    // The number of fixed names already used, per top rubric index.
    QHash<int, int> m_fixedUsed;
    // The number of branches made so far, per head enterprise code.
    QHash<int, int> m_branches;
    QHash<int, int> m_extrasIndex;
    QList<int> m_logoOrder;
    QSet<int> m_streetObjects;
};

} // namespace

void buildDirectory(CityPlan &plan, CityModel &model, CityRandom random)
{
    // The builder lives only for this call and receives its own CityRandom by value.
    DirectoryBuilder(plan, model, random).run();
}

} // namespace gencity
