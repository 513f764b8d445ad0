// The stroke fonts the build draws beside the program: read through the program's own
// font reader, and the program itself started with them.
#include "cmn/docs/FontData.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/V3FntMgr.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/tests/RecordingPort.h"
#include "platform/AsciiCase.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>

namespace {

const char* const kFaces[] = {"QUALITY", "BASIC", "LCOM"};

std::string ProgramFolder()
{
    return std::filesystem::path(QEN_PROGRAM_PATH).parent_path().string();
}

// The program's folder as the font directory, with a finder and a manager installed as
// the program's for the lifetime of the object.
class ProgramFonts : public testing::Test {
protected:
    ProgramFonts()
    {
        m_finder.SetProgramDirectory(ProgramFolder().c_str());
        docs::GetFontServices().finder = &m_finder;
        docs::GetFontServices().manager = &m_manager;
    }
    ~ProgramFonts() override
    {
        docs::GetFontServices().finder = nullptr;
        docs::GetFontServices().manager = nullptr;
    }

    // The face loaded through the manager; null when it cannot be.
    const FontData* Load(const char* face)
    {
        return m_manager.Load(face) ? m_manager.GetFontData(face) : nullptr;
    }

    FontFndr m_finder{nullptr};
    V3FntMgr m_manager;
};

TEST_F(ProgramFonts, TheRequiredFacesAreFoundBesideTheProgram)
{
    // No box: every face is there (a missing one would reach the unexpected-box guard).
    EXPECT_TRUE(m_finder.CheckRequiredFonts(""));
}

TEST_F(ProgramFonts, EveryPrintableGlyphHasStrokesAWidthAndStaysInItsCell)
{
    for (const char* face : kFaces) {
        const FontData* loaded = Load(face);
        ASSERT_NE(loaded, nullptr) << face;
        const FontData& data = *loaded;
        ASSERT_TRUE(data.loaded) << face;
        EXPECT_EQ(data.doubleByte, 0) << face;
        EXPECT_GT(data.Top(), 0) << face;
        EXPECT_LT(data.Bottom(), 0) << face;
        for (int code = ' '; code <= '~'; ++code) {
            const std::string what = std::string(face) + " '" + static_cast<char>(code) + "'";
            const FontData::Stroke* strokes = data.Strokes(code);
            const int count = data.StrokeCount(code);
            ASSERT_NE(strokes, nullptr) << what;
            ASSERT_GE(count, 1) << what;
            const int width = static_cast<std::int8_t>(data.Width(code));
            EXPECT_GT(width, 0) << what;
            EXPECT_EQ(strokes[count - 1].opcode, FontData::kEnd) << what;
            int draws = 0;
            for (int i = 0; i + 1 < count; ++i) {
                const FontData::Stroke& stroke = strokes[i];
                EXPECT_TRUE(stroke.opcode == FontData::kMove || stroke.opcode == FontData::kDraw) << what;
                EXPECT_GE(stroke.x, 0) << what;
                EXPECT_LE(stroke.x, width) << what;
                EXPECT_GE(stroke.y, data.Bottom()) << what;
                EXPECT_LE(stroke.y, data.Top()) << what;
                draws += stroke.opcode == FontData::kDraw;
            }
            EXPECT_EQ(draws > 0, code != ' ') << what;
        }
        // Nothing outside the printable range.
        EXPECT_EQ(data.Strokes(31), nullptr) << face;
        EXPECT_EQ(data.Strokes(127), nullptr) << face;
    }
}

TEST_F(ProgramFonts, EveryPrintableGlyphShowsWhenDrawn)
{
    // The last polyline of a glyph is drawn only when a move follows it: a glyph whose
    // strokes end in draws would show nothing, or lose its last line.
    for (const char* face : kFaces) {
        const FontData* data = Load(face);
        ASSERT_NE(data, nullptr) << face;
        Vasko3Font font;
        ASSERT_TRUE(font.Define(face, 3, 1100, 10, 400, 0)) << face;
        for (int code = '!'; code <= '~'; ++code) {
            const char text[] = {static_cast<char>(code), '\0'};
            GenPoint extent;
            ASSERT_TRUE(font.MeasureText(text, &extent));
            testsupport::RecordingPort port(1, 2000);
            const GenRect box(0, 0, extent.x, extent.y);
            ASSERT_TRUE(font.DrawText(&port, text, &box, 0, 0, false, false));
            ASSERT_FALSE(port.polylines.empty()) << face << " '" << text << "'";
            std::size_t points = 0;
            for (const auto& polyline : port.polylines)
                points += polyline.size();
            // Every move and draw but the closing move lands in a polyline.
            EXPECT_EQ(points, static_cast<std::size_t>(data->StrokeCount(code) - 2)) << face << " '" << text << "'";
        }
    }
}

TEST_F(ProgramFonts, ATextMeasuresAsItsGlyphsAdvances)
{
    struct Case {
        const char* face;
        const char* text;
        // Font height 110 on a cell of 11 units: 10 per unit.
        GenPoint extent;
    };
    const Case kCases[] = {
        // Capitals 6 wide with 2 between them; LCOM sets them 1 apart.
        {"QUALITY", "QEN", {240, 110}},
        {"BASIC", "QEN", {240, 110}},
        {"LCOM", "QEN", {210, 110}},
        // M 8 wide, i 0, l 1, a space 3, digits 5.
        {"QUALITY", "Mil 1", {10 * (10 + 2 + 3 + 5 + 7), 110}},
        {"LCOM", "Mil 1", {10 * (9 + 1 + 2 + 4 + 6), 110}},
        // The wider of two lines.
        {"QUALITY", "ii\r\nW", {100, 220}},
    };
    for (const Case& c : kCases) {
        ASSERT_NE(Load(c.face), nullptr) << c.face;
        Vasko3Font font;
        ASSERT_TRUE(font.Define(c.face, 3, 110, 10, 400, 0));
        GenPoint extent;
        ASSERT_TRUE(font.MeasureText(c.text, &extent)) << c.face << " " << c.text;
        EXPECT_EQ(extent, c.extent) << c.face << " " << c.text;
    }
}

// Whether the program has ended, reaping it when so.
bool Ended(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Whether an exchange service of `name` listens in the runtime folder (its socket is
// named after the service, case folded).
bool ServiceListens(const std::string& runtime, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        const std::string file = platform::AsciiLower(entry.path().filename().string());
        if (entry.is_socket() && file.size() > name.size() && file.ends_with("-" + name))
            return true;
    }
    return false;
}

TEST(QenProgram, StartsWithTheFontsBesideItAndWaitsWithoutAHost)
{
    testsupport::TempDir temp;
    const std::string config = temp.File("config");
    const std::string runtime = temp.File("runtime");
    std::filesystem::create_directory(config);
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // An empty settings file: without one the program would first ask about it.
    ASSERT_TRUE(testsupport::WriteFileBytes(config + "/QEN.INI", ""));
    // A key-binding file too: without one the program would first warn about it.
    ASSERT_TRUE(testsupport::WriteFileBytes(config + "/QEN.KEY", "# no bindings\r\n"));
    const testsupport::EnvOverride configFolder("TIRVO_CONFIG_DIR", config);
    const testsupport::EnvOverride runtimeFolder("TIRVO_RUNTIME_DIR", runtime);
    const testsupport::EnvOverride platform("QT_QPA_PLATFORM", "offscreen");

    const std::string output = temp.File("output.txt");
    testsupport::HostProgram program(QEN_PROGRAM_PATH, {}, output);
    ASSERT_TRUE(program.Started());
    // The program's exchange service "PCB" is registered at the end of a start-up that
    // got past the stroke fonts' check; a missing font would have stopped it before.
    bool listening = false;
    for (int i = 0; i < 600 && !listening; ++i) {
        ASSERT_FALSE(Ended(program.Pid())) << testsupport::ReadFileBytes(output);
        listening = ServiceListens(runtime, "pcb");
        if (!listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(listening) << testsupport::ReadFileBytes(output);
    // Then its load finds no host: it says so and goes on running.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(Ended(program.Pid())) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(program.End(SIGTERM), -1) << "ended by the signal, not by itself";
}

}  // namespace
