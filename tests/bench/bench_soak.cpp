// A long session on the real main window over the default demo city: 10 000 pans and zooms of the
// map, 1 000 searches on the search page and 1 000 changes of the result list (a rubric's
// enterprises, a route's stops, the previous and the next list), interleaved as a user would mix
// them. It reports the resident memory, the open file descriptors, the main window's QObject
// descendants and the top-level widgets at the start, after a warm-up and at every tenth of the
// run, and ends with a verdict: flat, or the growth per 1 000 operations.
//
//   build/tests/bench/bench_soak [--scale N]   (N: a fraction of the operations, for a quick look)

#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "app/SplashForm.h"
#include "base/Settings.h"
#include "db/Connection.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/GisPanels.h"
#include "directory/TDM.h"
#include "forms/GisTreeView.h"
#include "forms/PictureButton.h"
#include "mapdata/TData.h"
#include "tests/bench/BenchCities.h"
#include "view/MapHistory.h"
#include "view/MapView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

struct Sample
{
    const char *when;
    long operations = 0;
    long rssKb = 0;
    int fds = 0;
    qsizetype children = 0;
    qsizetype topLevels = 0;
    double seconds = 0;
    long listEntries = 0; // the result list's history
    long listRows = 0;
    double listKb = 0;
    long viewEntries = 0; // the map's view history
};

std::size_t TextBytes(const QString &text)
{
    return text.isEmpty() ? 0 : 24 + static_cast<std::size_t>(text.capacity()) * 2;
}

// Heap bytes of the result list's history: the rows, their rubric and object arrays and their
// texts (counted in full, though copies may share them, so an upper bound).
double ListHistoryKb(const std::vector<TGisResultArray> &history)
{
    std::size_t bytes = 0;
    for (const TGisResultArray &rows : history) {
        bytes += rows.capacity() * sizeof(TGisResultRec);
        for (const TGisResultRec &row : rows) {
            bytes += row.ExtraObjs.capacity() * sizeof(int) + row.Rubs.capacity() * sizeof(PredRubRec);
            for (const PredRubRec &rubric : row.Rubs)
                bytes += TextBytes(rubric.RubName);
            for (const QString *text :
                 {&row.Name, &row.Address, &row.Phone, &row.Fax, &row.EMail, &row.Web, &row.Comment})
                bytes += TextBytes(*text);
        }
    }
    return static_cast<double>(bytes) / 1024;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int OpenDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Searches of every mode with texts the demo city's names hold (as the search benchmark has them).
struct SearchCase
{
    int mode;
    const char16_t *text;
    const char16_t *house;
};
constexpr SearchCase Searches[] = {
    {0, u"2-я", u""},
    {0, u"Мечникова", u""},
    {1, u"Учителей", u"12"},
    {1, u"ул. Бажана", u"7"},
    {2, u"магазин", u""},
    {2, u"Ковальчук", u""},
    {2, u"детский сад", u""},
    {3, u"Учителей", u""},
    {3, u"Моряков 12", u""},
    {4, u"авто", u""},
    {4, u""},
    {5, u"2-я", u""},
    {5, u"ул. Свободы", u""},
};

class Soak
{
public:
    Soak(TMainForm &form, TMapView &view, TDirectoryPanel &panel) : m_form(form), m_view(view), m_panel(panel)
    {}

    // Pans by 40 x 30 pixels round a square and back, a zoom step in and out now and then, so the
    // view stays near where it began.
    void PanOrZoom()
    {
        const int step = static_cast<int>(m_pans++ % 10);
        const QPoint middle(m_view.Viewport().Width() / 2, m_view.Viewport().Height() / 2);
        static const QPoint moves[] = {{40, 0},  {0, 30},    {-40, 0}, {0, -30},
                                       {40, 30}, {-40, -30}, {0, 30},  {0, -30}};
        if (step < 8)
            m_view.DragMap(middle, middle + moves[step]);
        else
            m_view.ZoomSteps(step == 8 ? 1 : -1);
        QCoreApplication::processEvents();
        const TGisViewport &now = m_view.Viewport();
        if (now.Origin().X != m_lastOrigin.X || now.Origin().Y != m_lastOrigin.Y ||
            now.Scale() != m_lastScale)
            ++ViewChanges;
        m_lastOrigin = now.Origin();
        m_lastScale = now.Scale();
    }

    void Search()
    {
        const SearchCase &search = Searches[m_searches++ % std::size(Searches)];
        m_panel.SelectTab(2);
        m_panel.SearchRadio(search.mode)->click();
        m_panel.SearchTextEdit()->setText(QString::fromUtf16(search.text));
        m_panel.SearchDomEdit()->setText(QString::fromUtf16(search.house));
        m_panel.ImageSearch()->click();
        QCoreApplication::processEvents();
        if (search.mode != 4)
            RowsFound += m_panel.ResGrid()->ItemCount();
    }

    // A rubric's enterprises, the previous list, the next list, a route's stops.
    void ChangeList()
    {
        const long n = m_lists++;
        switch (n % 4) {
        case 0:
            FocusRow(m_panel.RubsTree(), 0, n / 4);
            break;
        case 1:
            m_form.Action(QStringLiteral("Action_List_Prev"))->trigger();
            break;
        case 2:
            m_form.Action(QStringLiteral("Action_List_Next"))->trigger();
            break;
        default:
            FocusRow(m_panel.TransTree(), 1, n / 4);
            break;
        }
        QCoreApplication::processEvents();
        ListRows += m_panel.ResGrid()->ItemCount();
    }

    // What the operations did, so that a run that silently did nothing shows.
    long ViewChanges = 0;
    long RowsFound = 0;
    long ListRows = 0;

private:
    void FocusRow(TGisTreeView *tree, int tab, long k)
    {
        m_panel.SelectTab(tab);
        tree->ExpandAll();
        if (tree->RowCount() > 1)
            tree->SetFocusRow(static_cast<int>(1 + k % (tree->RowCount() - 1)));
    }

    TMainForm &m_form;
    TMapView &m_view;
    TDirectoryPanel &m_panel;
    long m_pans = 0;
    long m_searches = 0;
    long m_lists = 0;
    TGisPoint m_lastOrigin{};
    double m_lastScale = 0;
};

// Least-squares slope of y over x.
double Slope(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    double scale = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
    QApplication app(argc, argv);
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    if (!bench::MakeCity(bench::DefaultCity))
        return 1;

    // A program folder of its own: settings, notes and placemarks files stay out of the tree.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    SetSettingsFilePath(folder.filePath(QStringLiteral("orientir.ini")));
    WriteSetting(SettingKey::DbName, bench::CityFile(bench::DefaultCity));
    int errors = 0;
    SetErrorBoxHandler([&errors](QWidget *, const QString &message) {
        if (++errors <= 5)
            std::fprintf(stderr, "error box: %s\n", qPrintable(message));
    });

    QElapsedTimer clock;
    clock.start();
    std::vector<Sample> samples;
    const auto sample = [&](const char *when, long operations, const TMainForm *form) {
        QCoreApplication::processEvents();
        Sample s{when,
                 operations,
                 ResidentKb(),
                 OpenDescriptors(),
                 form ? form->findChildren<QObject *>().size() : 0,
                 QApplication::topLevelWidgets().size(),
                 static_cast<double>(clock.elapsed()) / 1000};
        if (form) {
            const auto &history = form->findChild<TDirectoryPanel *>()->ResGrid()->History();
            s.listEntries = static_cast<long>(history.size());
            for (const TGisResultArray &rows : history)
                s.listRows += static_cast<long>(rows.size());
            s.listKb = ListHistoryKb(history);
            s.viewEntries = form->MapView()->History().Count();
        }
        samples.push_back(s);
        std::printf("%-10s %6ld ops  VmRSS %7ld kB  fds %3d  children %5lld  top-levels %3lld  list history "
                    "%4ld lists "
                    "%6ld rows %7.0f kB  view history %5ld  %6.0f s\n",
                    s.when, s.operations, s.rssKb, s.fds, static_cast<long long>(s.children),
                    static_cast<long long>(s.topLevels), s.listEntries, s.listRows, s.listKb, s.viewEntries,
                    s.seconds);
        std::fflush(stdout);
    };

    TData data;
    data.Connect();
    TDM dm(data);
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
        TSplashForm *splash = SplashForm();
        if (splash && splash->isVisible() && splash->OkBtn->isVisible())
            splash->OkBtn->click();
    });
    confirm.start(10);
    auto form = std::make_unique<TMainForm>(data, dm);
    confirm.stop();
    form->PlaceWindow(QRect(0, 0, 1280, 1024));
    form->show();
    QCoreApplication::processEvents();
    TMapView &view = *form->MapView();
    TDirectoryPanel &panel = *form->findChild<TDirectoryPanel *>();
    sample("start", 0, form.get());

    // Street level in the middle of the city, as a user who zoomed in would pan it.
    view.SetScale(10000);
    Soak soak(*form, view, panel);
    const long pans = static_cast<long>(10000 * scale);
    const long searches = static_cast<long>(1000 * scale);
    const long lists = static_cast<long>(1000 * scale);
    for (int i = 0; i < 200; ++i)
        soak.PanOrZoom();
    for (int i = 0; i < 26; ++i) {
        soak.Search();
        soak.ChangeList();
    }
    sample("warm-up", 0, form.get());

    // Ten blocks, each a tenth of every kind, the searches and list changes spread among the pans.
    long done = 0;
    static const char *const names[] = {"10 %", "20 %", "30 %", "40 %", "50 %",
                                        "60 %", "70 %", "80 %", "90 %", "100 %"};
    for (int block = 0; block < 10; ++block) {
        const long blockPans = pans / 10;
        const long blockOthers = searches / 10;
        const long every = blockOthers > 0 ? std::max(1L, blockPans / blockOthers) : blockPans + 1;
        long others = 0;
        for (long i = 0; i < blockPans; ++i) {
            soak.PanOrZoom();
            ++done;
            if ((i + 1) % every == 0 && others < blockOthers) {
                soak.Search();
                soak.ChangeList();
                done += 2;
                ++others;
            }
        }
        for (; others < blockOthers; ++others) {
            soak.Search();
            soak.ChangeList();
            done += 2;
        }
        sample(names[block], done, form.get());
    }

    // The trend over the ten checkpoints (the warm-up done): growth per 1 000 operations.
    std::vector<double> x, rss, fds, children, tops, listKb, viewKb;
    for (const Sample &s : samples) {
        if (s.operations == 0)
            continue;
        x.push_back(static_cast<double>(s.operations) / 1000);
        rss.push_back(static_cast<double>(s.rssKb));
        fds.push_back(s.fds);
        children.push_back(static_cast<double>(s.children));
        tops.push_back(static_cast<double>(s.topLevels));
        listKb.push_back(s.listKb);
        viewKb.push_back(static_cast<double>(s.viewEntries) * 3 * sizeof(double) / 1024);
    }
    const Sample &warm = samples[1];
    const Sample &last = samples.back();
    const double rssSlope = Slope(x, rss);
    const double fdSlope = Slope(x, fds);
    const double childSlope = Slope(x, children);
    const double topSlope = Slope(x, tops);
    // The two histories grow by design: every list and every view shown is kept while the program
    // runs. What the resident memory grows beyond them is what a leak would show.
    const double keptSlope = Slope(x, listKb) + Slope(x, viewKb);
    const double otherSlope = rssSlope - keptSlope;
    std::printf(
        "operations: %ld pans and zooms, %ld searches, %ld list changes (%ld in all), %.0f s, %d error "
        "boxes\n",
        pans, searches, lists, done, last.seconds - warm.seconds, errors);
    std::printf("effect: %ld view changes, %ld rows listed by the searches, %ld rows by the list changes\n",
                soak.ViewChanges, soak.RowsFound, soak.ListRows);
    std::printf("trend per 1000 operations: VmRSS %+.1f kB (the list and view histories %+.1f kB, the rest "
                "%+.1f kB), fds %+.2f, children %+.2f, top-level widgets %+.2f\n",
                rssSlope, keptSlope, otherSlope, fdSlope, childSlope, topSlope);
    // Flat: less than 64 kB per 1 000 operations (allocator noise), and not one descriptor, object or
    // window more at the end than after the warm-up.
    const bool handlesFlat =
        last.fds <= warm.fds && last.children <= warm.children && last.topLevels <= warm.topLevels;
    const bool restFlat = otherSlope < std::max(64.0, 0.25 * rssSlope);
    if (handlesFlat && rssSlope < 64)
        std::printf("VERDICT: flat (VmRSS %+ld kB from warm-up to end, fds %+d, children %+lld)\n",
                    last.rssKb - warm.rssKb, last.fds - warm.fds,
                    static_cast<long long>(last.children - warm.children));
    else if (handlesFlat && restFlat)
        std::printf(
            "VERDICT: growth of %.0f kB VmRSS per 1000 operations, the result list's history of every "
            "list shown (%ld lists, %ld rows, about %.0f kB at the end) and the view history, both kept "
            "whole by design; beyond them %+.0f kB per 1000 operations; fds, objects and windows flat\n",
            rssSlope, last.listEntries, last.listRows, last.listKb, otherSlope);
    else
        std::printf(
            "VERDICT: growth of %.1f kB VmRSS (%.1f kB beyond the histories), %.2f fds, %.2f children "
            "per 1000 operations (VmRSS %+ld kB, fds %+d, children %+lld from warm-up to end)\n",
            rssSlope, otherSlope, fdSlope, childSlope, last.rssKb - warm.rssKb, last.fds - warm.fds,
            static_cast<long long>(last.children - warm.children));
    form.reset();
    return errors == 0 ? 0 : 2;
}
