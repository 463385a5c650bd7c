// What the clock does when the world lets it down: a read-only program
// folder, a full disk, damaged table files, a process killed half-way
// through a save or an install, and a whole day of ticking.
#include "AlarmRules.h"
#include "ClockAlarms.h"
#include "DateTime.h"
#include "ClockMenu.h"
#include "ErrorReport.h"
#include "Eventually.h"
#include "IniFile.h"
#include "PackageInstall.h"
#include "RotImg.h"
#include "SkinFolder.h"
#include "SkinPackageError.h"
#include "StartFailurePanel.h"
#include "TableError.h"
#include "TImage.h"
#include "TestSeed.h"
#include "TmpfsMount.h"
#include "uClock.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <malloc.h>

#include "Sanitizer.h"
#ifdef ZC_ASAN
// From the sanitizer runtime; gcc ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rng->generate() | 0xFF000000u);
    return image;
}

// A program folder with one item of every kind, the clock a picture with a
// magenta outline, so that building the face writes a mask.
class FacedFolder : public SkinFolder
{
public:
    FacedFolder()
    {
        QImage clock(60, 60, QImage::Format_RGB32);
        clock.fill(Qt::magenta);
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 50; ++x)
                clock.setPixel(x, y, qRgb(200, 180, 40));
        addItem("Clock", "only", clock);
        for (const char *t : {"Dial", "Head", "Body", "Hand"})
            addItem(t, "only");
        write("ZindleClock.ini", "[Path]\nClockName=only\nDialName=only\nHeadName=only\nBodyName=only\n"
                                 "HandName=only\nFadeSpeed=17\nSizeScale=16\n");
    }
};

// A skin package with a catalogue of two new items.
QString makePackage(const TempFolder &at, const QString &name, int extraMiB = 0)
{
    TempFolder source;
    writeCatalogue(source.path(), {{"Dial", "New Dial"}, {"Clock", "New Clock"}});
    QVector<QPair<QString, QString>> entries = {{"Skins.db", source.file("Skins.db")}};
    if (extraMiB > 0) {
        // Noise does not compress: unpacking it takes real time.
        QByteArray bytes(extraMiB << 20, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        source.write("big.wav", bytes);
        entries.append({"big.wav", source.file("big.wav")});
    }
    zipFiles(at.file(name), entries);
    return at.file(name);
}

void tickFor(TfClock &clock, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        clock.Timer1Timer();
}

class FaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorReport::forgetShown();
        ErrorReport::setSink([this](const QString &t) { reports << t; });
    }
    void TearDown() override { ErrorReport::setSink(nullptr); }
    QStringList reports;
};

} // namespace

TEST_F(FaultTest, ReadOnlyFolderRefusesSaveResizeAndInstallWithoutLosingAnything)
{
    FacedFolder source;
    TempFolder mountPoint, packages;
    TmpfsMount mount(mountPoint.path(), "8m");
    if (!mount.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    source.copyTo(mountPoint.path());
    const QString zip = makePackage(packages, "new.zip");
    const QString mask = mountPoint.file("mask_fClock.bmp");

    TfClock clock(mountPoint.path());
    clock.FormActivate();
    ASSERT_TRUE(clock.StartupDone);
    const QByteArray maskBefore = mountPoint.read("mask_fClock.bmp");
    const QByteArray iniBefore = mountPoint.read("ZindleClock.ini");
    ASSERT_FALSE(maskBefore.isEmpty());
    // The folder turns read-only under the running clock (a file system
    // cannot be remounted so while the table files are open for writing).
    for (TTable *t : {&clock.tblClock, &clock.tblDial, &clock.tblHand, &clock.tblHead, &clock.tblBody,
                      &clock.tblSkins, &clock.tblAlarm, &clock.tblAlarm2, &clock.tblProduct, &clock.tblTime})
        t->CloseTable();
    ASSERT_TRUE(mount.makeReadOnly());
    for (TTable *t : {&clock.tblClock, &clock.tblDial, &clock.tblHand, &clock.tblHead, &clock.tblBody,
                      &clock.tblSkins, &clock.tblAlarm, &clock.tblAlarm2, &clock.tblProduct, &clock.tblTime})
        t->OpenTable();

    ErrorReport::guard([&] { clock.resizeTo(8); });
    ErrorReport::guard([&] { clock.resizeTo(8); }); // a repeated command answers again
    ErrorReport::guard([&] { clock.SaveSettings(); });
    EXPECT_EQ(reports, QStringList({"Cannot create file " + mask, "Cannot create file " + mask,
                                    "Unable to write to " + mountPoint.file("ZindleClock.ini")}));

    reports.clear();
    PackageInstall install(clock.ProgramFolder, clock.tblSkins,
                           {&clock.tblClock, &clock.tblDial, &clock.tblHand, &clock.tblHead, &clock.tblBody}, 100);
    ErrorReport::guard([&] { install.install(zip); });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Skin package new.zip: ")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(mountPoint.path())) << reports[0].toStdString();
    EXPECT_TRUE(clock.tblSkins.Active());
    EXPECT_EQ(namesOf(clock.tblDial), QStringList({"only"}));

    // The clock goes on ticking and says nothing more.
    reports.clear();
    tickFor(clock, 20);
    EXPECT_TRUE(clock.Timer1.isActive());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    clock.FormClose();
    EXPECT_EQ(mountPoint.read("mask_fClock.bmp"), maskBefore);
    EXPECT_EQ(mountPoint.read("ZindleClock.ini"), iniBefore);

    // Started on the read-only folder, the clock takes it for an installed
    // one: it starts with the user's own copy of the tables and writes its
    // outline there, and the folder stays as it was.
    reports.clear();
    ErrorReport::forgetShown();
    TfClock second(mountPoint.path());
    ErrorReport::guard([&] { second.FormActivate(); });
    EXPECT_TRUE(second.StartupDone);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_EQ(second.Folders.own, qEnvironmentVariable("XDG_DATA_HOME") + "/zindleclock/");
    EXPECT_TRUE(QFile::exists(second.Folders.own + "mask_fClock.bmp"));
    second.FormClose();
    EXPECT_EQ(mountPoint.read("mask_fClock.bmp"), maskBefore);
    EXPECT_EQ(mountPoint.read("ZindleClock.ini"), iniBefore);
    QDir(second.Folders.own).removeRecursively();
}

// A Resize whose outline cannot be written leaves the face whole, at the
// scale in force, and says what failed.
TEST_F(FaultTest, ResizeRefusedByAReadOnlyFolderKeepsTheFaceAtItsScale)
{
    FacedFolder source;
    TempFolder mountPoint;
    TmpfsMount mount(mountPoint.path(), "8m");
    if (!mount.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    source.copyTo(mountPoint.path());
    TfClock clock(mountPoint.path());
    auto *menu = new ClockMenu(clock);
    clock.FormActivate();
    ASSERT_TRUE(clock.StartupDone);
    const QSize window = clock.size();
    const QRegion outline = clock.mask();
    const QRect dial = clock.imgDial->geometry(), body = clock.imgBody->geometry(), head = clock.imgHead->geometry();
    const QSize second = clock.RotateImageSec->Picture().size();
    const QRect secondArea = clock.RotateImageSec->geometry();
    ASSERT_EQ(window, QSize(60, 60));
    const QVector<TTable *> tables = clock.tables();
    for (TTable *t : tables)
        t->CloseTable();
    ASSERT_TRUE(mount.makeReadOnly());
    for (TTable *t : tables)
        t->OpenTable();

    ErrorReport::guard([&] { menu->mnu50Click(); });
    EXPECT_EQ(reports, QStringList({"Cannot create file " + mountPoint.file("mask_fClock.bmp")}));
    EXPECT_EQ(clock.Settings.SizeScale, 16);
    EXPECT_TRUE(menu->mnu100->isChecked());
    EXPECT_FALSE(menu->mnu50->isChecked());
    EXPECT_EQ(clock.size(), window);
    EXPECT_EQ(clock.mask(), outline);
    EXPECT_EQ(clock.imgDial->geometry(), dial) << "the dial stays at the outline's scale";
    EXPECT_EQ(clock.imgBody->geometry(), body);
    EXPECT_EQ(clock.imgHead->geometry(), head);
    EXPECT_EQ(clock.RotateImageSec->Picture().size(), second);
    EXPECT_EQ(clock.RotateImageSec->geometry(), secondArea);
}

// A start that fails shows an ordinary window (framed, not on top, not
// shaped) that says what failed, with Retry and Quit; Retry after the
// repair turns it into the clock.
TEST_F(FaultTest, AFailedStartSaysWhatFailedAndRetryBuildsTheFace)
{
    auto waitFor = [](const std::function<bool()> &condition) {
        for (int i = 0; i < 1000 && !condition(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    };
    FacedFolder folder;
    const QByteArray dialTable = folder.read("Dial.db");
    folder.write("Dial.db", QByteArray(dialTable.size(), '\x5a'));
    TfClock clock(folder.path());
    new ClockMenu(clock); // as in the program: the menu is there, but a failed start offers none
    clock.show(); // the start runs from the show, as in the program
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(clock.StartupDone);
    ASSERT_TRUE(waitFor([&] { return !(clock.windowFlags() & Qt::FramelessWindowHint); }));
    EXPECT_EQ(clock.windowFlags() & Qt::WindowType_Mask, Qt::Window) << "an ordinary window, not a tool window";
    EXPECT_FALSE(clock.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(clock.isVisible());
    EXPECT_TRUE(clock.mask().isEmpty()) << "not shaped";
    ASSERT_TRUE(clock.pnlStartFailure);
    EXPECT_TRUE(clock.pnlStartFailure->isVisible());
    EXPECT_EQ(clock.pnlStartFailure->geometry(), clock.rect());
    EXPECT_TRUE(clock.pnlStartFailure->text().contains(reports[0])) << clock.pnlStartFailure->text().toStdString();
    EXPECT_TRUE(reports[0].contains(folder.file("Dial.db")));

    // Retry before the repair: still the same window, and the user's own
    // Retry answers with its message again.
    clock.pnlStartFailure->retryButton()->click();
    EXPECT_FALSE(clock.StartupDone);
    EXPECT_TRUE(clock.pnlStartFailure->isVisible());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1], reports[0]);

    folder.write("Dial.db", dialTable);
    clock.pnlStartFailure->retryButton()->click();
    EXPECT_TRUE(clock.StartupDone);
    EXPECT_TRUE(clock.Timer1.isActive());
    ASSERT_TRUE(waitFor([&] { return bool(clock.windowFlags() & Qt::FramelessWindowHint); }));
    EXPECT_TRUE(clock.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(clock.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(clock.isVisible());
    EXPECT_FALSE(clock.pnlStartFailure->isVisible());
    EXPECT_EQ(clock.size(), QSize(60, 60)) << "the face is built";
    EXPECT_EQ(clock.mask().boundingRect(), QRect(10, 10, 40, 40)) << "and shaped";
    EXPECT_EQ(reports.size(), 2) << reports.join('\n').toStdString();

    // Quit ends a failed start without writing the settings.
    FacedFolder other;
    const QByteArray settings = other.read("ZindleClock.ini");
    other.write("Dial.db", QByteArray());
    TfClock failed(other.path());
    QSignalSpy closed(&failed, &TfClock::closed);
    failed.show();
    ASSERT_TRUE(waitFor([&] { return failed.pnlStartFailure && failed.pnlStartFailure->isVisible(); }));
    failed.pnlStartFailure->quitButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(other.read("ZindleClock.ini"), settings);
}

TEST_F(FaultTest, FullDiskKeepsTheSettingsTheMaskAndTheTablesWhole)
{
    FacedFolder source;
    TempFolder mountPoint;
    TmpfsMount mount(mountPoint.path(), "4m");
    if (!mount.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    source.copyTo(mountPoint.path());
    TfClock clock(mountPoint.path());
    clock.FormActivate();
    ASSERT_TRUE(clock.StartupDone);
    const QByteArray maskBefore = mountPoint.read("mask_fClock.bmp");
    const QByteArray iniBefore = mountPoint.read("ZindleClock.ini");
    ASSERT_TRUE(mount.fill());

    clock.Settings.FadeSpeed = 33;
    ErrorReport::guard([&] { clock.SaveSettings(); });
    ErrorReport::guard([&] { clock.resizeTo(4); });
    bool tableRefused = false;
    ErrorReport::guard([&] {
        clock.tblDial.Append();
        clock.tblDial.FieldByName("Name").setAsString("big");
        clock.tblDial.FieldByName("Image").setAsPicture(noise(300, 300));
        try {
            clock.tblDial.Post();
        } catch (const ETableError &) {
            tableRefused = true;
            clock.tblDial.Cancel();
            throw;
        }
    });
    EXPECT_TRUE(tableRefused);
    ASSERT_EQ(reports.size(), 3) << reports.join('\n').toStdString();
    EXPECT_EQ(reports[0], "Unable to write to " + mountPoint.file("ZindleClock.ini"));
    EXPECT_EQ(reports[1], "Cannot create file " + mountPoint.file("mask_fClock.bmp"));
    EXPECT_TRUE(reports[2].startsWith("Table file " + mountPoint.file("Dial.db"))) << reports[2].toStdString();

    tickFor(clock, 20);
    EXPECT_EQ(mountPoint.read("mask_fClock.bmp"), maskBefore);
    EXPECT_EQ(mountPoint.read("ZindleClock.ini"), iniBefore);
    EXPECT_EQ(namesOf(clock.tblDial), QStringList({"only"}));

    // With room again, everything works and nothing was lost.
    mount.unfill();
    clock.FormClose();
    TTable dial;
    dial.OpenTable(mountPoint.path(), "Dial");
    EXPECT_EQ(namesOf(dial), QStringList({"only"}));
    EXPECT_FALSE(dial.FieldByName("Image").asPicture().isNull());
    EXPECT_EQ(IniFile(mountPoint.file("ZindleClock.ini")).readString("Path", "FadeSpeed", ""), "33");
}

// A table file that is cut short or overwritten, or a damaged picture in
// it: starting the clock says which file is damaged, once, and does not crash.
TEST_F(FaultTest, DamagedTableFileIsNamed)
{
    auto file = [](std::function<QByteArray(const QByteArray &)> damage) {
        return [damage](FacedFolder &f) { f.write("Dial.db", damage(f.read("Dial.db"))); };
    };
    const struct
    {
        const char *what;
        std::function<void(FacedFolder &)> damage;
    } cases[] = {
        {"empty", file([](const QByteArray &) { return QByteArray(); })},
        {"header only", file([](const QByteArray &b) { return b.left(100); })},
        {"cut in half", file([](const QByteArray &b) { return b.left(b.size() / 2); })},
        {"garbage", file([](const QByteArray &b) { return QByteArray(b.size(), '\x5a'); })},
        {"pages overwritten", file([](const QByteArray &b) { return b.left(512) + QByteArray(b.size() - 512, '\xff'); })},
        {"picture garbage", [](FacedFolder &f) {
             TTable t;
             t.OpenTable(f.path(), "Dial");
             t.First();
             t.Edit();
             t.FieldByName("Image").setValue(QByteArray("\x89PNG\r\n\x1a\n not really"));
             t.Post();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        ErrorReport::forgetShown();
        FacedFolder folder;
        c.damage(folder);
        TfClock clock(folder.path());
        ErrorReport::guardTick([&] { clock.FormActivate(); });
        ErrorReport::guardTick([&] { clock.FormActivate(); });
        ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
        EXPECT_TRUE(reports[0].contains(folder.file("Dial.db"))) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains("damaged")) << reports[0].toStdString();
    }
}

namespace {

// Starts the helper and kills it without warning as soon as a line it says
// ("ready", then one a step of its work) is the one `last` waits for. The
// kill follows the helper's own progress, not a clock: on a busy machine a
// fixed delay would mostly land before the work had begun.
void killAfter(const QStringList &args, const std::function<bool(const QByteArray &line)> &last)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ZC_FAULT_HELPER, args);
    ASSERT_TRUE(p.waitForStarted(kPatienceMs));
    for (;;) {
        if (p.canReadLine()) {
            if (last(p.readLine().trimmed()))
                break;
        } else if (!p.waitForReadyRead(kPatienceMs) && !p.canReadLine()) {
            break; // it has ended: nothing left to kill
        }
    }
    p.kill();
    p.waitForFinished(kPatienceMs);
}

} // namespace

TEST_F(FaultTest, SettingsKilledWhileSavedAreOneVersionOrTheOther)
{
    TempFolder folder(TempFolder::InMemory);
    folder.write("ZindleClock.ini", "[Path]\nFadeSpeed=5\n");
    const TestSeed seed;
    SCOPED_TRACE(seed.replay);
    QRandomGenerator rng(seed.value);
    for (int round = 0; round < 12; ++round) {
        // Killed after a random number of whole saves, in the middle of the next.
        int saves = int(rng.bounded(16));
        SCOPED_TRACE(saves);
        killAfter({"settings", folder.path()}, [&](const QByteArray &) { return saves-- == 0; });
        const IniFile ini(folder.file("ZindleClock.ini"));
        const QString speed = ini.readString("Path", "FadeSpeed", "");
        const QString name = ini.readString("Path", "ClockName", "");
        if (speed == "5")
            continue;
        ASSERT_TRUE(speed == "11" || speed == "22") << speed.toStdString();
        EXPECT_EQ(name, QString(4000, speed == "11" ? 'a' : 'b'));
        EXPECT_EQ(ini.readString("Path", "HandName", ""), name);
    }
    // A kill leaves at most one staging copy, and the next save takes it
    // away: stray copies never pile up.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_TRUE(left == QStringList({"ZindleClock.ini"}) || left == QStringList({"ZindleClock.ini", "ZindleClock.ini.new"}))
        << left.join(' ').toStdString();
    IniFile(folder.file("ZindleClock.ini")).save();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"ZindleClock.ini"}));
}

TEST_F(FaultTest, InstallKilledLeavesTheTablesAsTheyWereOrWithTheWholePackage)
{
    FacedFolder before;
    TempFolder packages;
    const QString zip = makePackage(packages, "kill.zip", 8);
    const TestSeed seed;
    SCOPED_TRACE(seed.replay);
    QRandomGenerator rng(seed.value);
    int whole = 0, none = 0;
    for (int round = 0; round < 20; ++round) {
        // Half the kills come while the package is unpacked (at a random
        // percentage; -1: before it begins), half after it is unpacked, in
        // the checks, moves and merge that follow.
        const int percent = rng.bounded(2) ? 100 : int(rng.bounded(-1, 100));
        SCOPED_TRACE(percent);
        TempFolder folder(TempFolder::InMemory);
        before.copyTo(folder.path());
        killAfter({"install", folder.path(), zip}, [&](const QByteArray &line) {
            return line == "ready" ? percent < 0 : line.toInt() >= percent;
        });
        TTable dial, clock;
        dial.OpenTable(folder.path(), "Dial");
        clock.OpenTable(folder.path(), "Clock");
        const QStringList dials = namesOf(dial), clocks = namesOf(clock);
        if (dials == QStringList({"New Dial", "only"}) && clocks == QStringList({"New Clock", "only"}))
            ++whole;
        else if (dials == QStringList({"only"}) && clocks == QStringList({"only"}))
            ++none;
        else
            ADD_FAILURE() << "half a package: " << dials.join(',').toStdString() << " / "
                          << clocks.join(',').toStdString();
        for (TTable *t : {&dial, &clock})
            for (t->First(); !t->Eof(); t->Next())
                EXPECT_FALSE(t->FieldByName("Image").asPicture().isNull());
        // The clock starts on what is there.
        TfClock c(folder.path());
        c.FormActivate();
        EXPECT_TRUE(c.StartupDone);
    }
    EXPECT_GT(whole + none, 0);
}

namespace {

size_t heapInUse()
{
#ifdef ZC_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

// A day of ticks on a simulated clock: every hour speaks, a quiet window
// silences some, alarms of several kinds come due, and memory stays flat.
TEST_F(FaultTest, ADayOfTicksKeepsMemoryFlat)
{
    FacedFolder folder;
    QDir(folder.path()).mkpath("voice");
    QDir(folder.path()).mkpath("sound");
    QByteArray wave;
    {
        // 50 ms of 8 kHz silence.
        const quint32 samples = 400;
        QDataStream out(&wave, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        out << quint32(36 + samples * 2);
        out.writeRawData("WAVEfmt ", 8);
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
            << quint16(16);
        out.writeRawData("data", 4);
        out << quint32(samples * 2);
        wave.append(QByteArray(int(samples * 2), '\0'));
    }
    QStringList voices = {"timeis2ice.wav", "noon.wav", "midnight.wav", "oclock.wav", "am.wav", "pm.wav"};
    for (int h = 1; h <= 12; ++h)
        voices << QString("hour%1.wav").arg(h);
    for (const QString &v : voices)
        folder.write("voice/" + v, wave);
    folder.write("sound/ring.wav", wave);
    folder.write("ZindleClock.ini", "[Path]\nClockName=only\nDialName=only\nHeadName=only\nBodyName=only\n"
                                    "HandName=only\nVoiceChime=1\nQuietTime=1\nQuietStart=13:30:00\nQuietEnd=15:30:00\n");

    QDateTime now(QDate(2024, 3, 5), QTime(0, 0, 0));
    ZDateTime::setNowProvider([&] { return now; });
    auto restoreNow = qScopeGuard([] { ZDateTime::setNowProvider(nullptr); });
    TfClock clock(folder.path());
    clock.FormActivate();
    ASSERT_TRUE(clock.StartupDone);
    clock.Timer1.stop(); // the test drives the tick
    ClockAlarms::install(clock);
    AlarmStore &store = ClockAlarms::of(clock).store();
    int shown = 0;
    ClockAlarms::of(clock).checker().setShowMessage([&] {
        ++shown;
        store.closeMessage("done", shown % 3 == 0, ZDateTime::now());
    });
    auto addAlarm = [&](const QString &title, int typeIndex, const QDateTime &due) {
        AlarmRecord r;
        r.title = title;
        r.type = AlarmRules::typeNames().value(typeIndex);
        r.typeIndex = typeIndex;
        const AlarmRules::DateAndTime m = AlarmRules::splitMoment(ZDateTime::fromQDateTime(due));
        r.date = m.date;
        r.time = m.time;
        r.sound = "ring.wav";
        store.save(0, r);
    };
    addAlarm("hourly", 1, now.addSecs(20 * 60));
    addAlarm("daily", 2, now.addSecs(7 * 3600 + 30 * 60));
    addAlarm("once", 0, now.addSecs(18 * 3600));

    // One tick a simulated second, 200 ms of it: a day is 86,400 ticks.
    auto runFor = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            now = now.addMSecs(1000);
            clock.Timer1Timer();
        }
    };
    runFor(3600); // warm-up: caches and the first sounds
    const size_t heapBefore = heapInUse();
    runFor(23 * 3600 + 60);
    const size_t heapAfter = heapInUse();

    EXPECT_EQ(now.date(), QDate(2024, 3, 6));
    // 24 hourly firings (one snoozed copy may add more), the daily and the once alarm.
    EXPECT_GE(shown, 26);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    // Generous: a leak of a few hundred bytes a tick would show as tens of MB.
    EXPECT_LT(qint64(heapAfter) - qint64(heapBefore), 8 << 20)
        << "heap " << heapBefore << " -> " << heapAfter << " bytes";
}
