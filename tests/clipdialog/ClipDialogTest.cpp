// The audio clip dialog as a user meets it: opened through its entry points
// on clips made by sox and ffmpeg, driven from inside its modal loop with
// clicks and keys, judged by what it shows and what lands in the records.
#include "ClipDialogRC.h"
#include "ClipFixture.h"
#include "FileCheckFixtures.h"
#include "MelvoxRC.h"
#include "ModalDriver.h"
#include "cormedia.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

CWinApp theApp("Melvox clip dialog");

using namespace cliptest;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds the complete text of the length field, including the exact run of spaces between its two
// parts.
std::string selection(const char* sel, const char* clip) {
    return std::string("Selection: ") + sel + "      Clip length: " + clip;
}

// Ends the modal loop, so the runOne or runMany call around it can return.
void cancel(HWND wnd) {
    click(wnd, IDC_CLIP_CANCEL);
}

TEST(ClipEntryPoints, RefuseWhatNamesNoClip) {
    // Expected to stay idle. If a dialog opened after all, the driver would close it, and the test
    // would fail instead of waiting in a modal loop.
    testsupport::ModalDriver driver("#32770", [](HWND wnd) { ::PostMessageA(wnd, WM_CLOSE, 0, 0); }, 1500);
    EXPECT_EQ(0, ulShowAdvanceAudioDB(nullptr, "t", nullptr, 0));
    EXPECT_EQ(0, ulShowAdvanceAudioDBEx(0, nullptr, nullptr, nullptr, 0, nullptr));
    HostRecord a = record(clips().wav30);
    // Element 0 is good and element 1 is null. The indexes tried are below the array, on the null
    // element, one past the end, and far beyond it.
    CAudioDataArray list;
    list.Add(&a.data);
    list.Add(nullptr);
    for (int index : {-1, 1, 2, 1000})
        EXPECT_EQ(0, ulShowAdvanceAudioDBEx(index, &list, nullptr, nullptr, 0, nullptr)) << index;
    // Runs whatever is still queued before the driver is asked, so a late dialog would not be
    // missed.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_FALSE(driver.fired()) << "no dialog came up";
}

TEST(ClipEntryPoints, CaptionAndHowTheDialogEnds) {
    // A null title and an empty one both give the default caption. Enter confirms from the dialog
    // and from the list, but with the focus on Cancel it presses Cancel.
    struct Case {
        const char* title;
        const char* caption;
        std::function<void(HWND)> close;
        int result;
    } cases[] = {
        {nullptr, "Background Music", [](HWND w) { click(w, IDC_CLIP_OK); }, IDOK},
        {"Music for scene 2", "Music for scene 2", [](HWND w) { click(w, IDC_CLIP_CANCEL); }, IDCANCEL},
        {"", "Background Music", [](HWND w) { pressKey(w, VK_ESCAPE, w); }, IDCANCEL},
        {nullptr, "Background Music", [](HWND w) { ::PostMessageA(w, WM_CLOSE, 0, 0); }, IDCANCEL},
        {nullptr, "Background Music", [](HWND w) { pressKey(w, VK_RETURN, w); }, IDOK},
        {nullptr, "Background Music", [](HWND w) { pressKey(w, VK_RETURN, GetDlgItem(w, IDC_CLIP_LIST)); }, IDOK},
        // a focused text button takes Enter itself
        {nullptr, "Background Music",
         [](HWND w) {
             SetFocus(GetDlgItem(w, IDC_CLIP_CANCEL));
             pressKey(w, VK_RETURN);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        HostRecord r = record(clips().wav30);
        std::string caption;
        const int result = runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg&) {
            // Read before the closing action, because the window is gone once runOne returns.
            caption = testsupport::windowText(w);
            c.close(w);
        }, 0, c.title);
        EXPECT_EQ(c.result, result) << c.caption;
        EXPECT_EQ(c.caption, caption);
    }
}

// Marks and the length text from the record as the host wrote it, on the
// 30 s clip; opening writes nothing.
TEST(ClipMarks, LoadedFromTheRecordAsTheClipAllows) {
    // The record holds seconds, the dialog hundredths: 12.5 becomes 1250, and 1250 - 500 is shown
    // as 0:07.50. An end of 0 or NaN stands for the clip's end, but a negative end does not. With
    // {1e300, -3} the start lies beyond the clip and becomes 0, the end is raised no further than
    // that 0, and the text falls back to the one-second minimum.
    struct Case {
        double start, end;
        int in, out;
        std::string text;
    } cases[] = {
        {0, 0, 0, 3000, selection("0:30.00", "0:30.00")},
        {5, 12.5, 500, 1250, selection("0:07.50", "0:30.00")},
        {40, 0, 0, 3000, selection("0:30.00", "0:30.00")},  // in beyond the clip
        {20, 10, 2000, 2000, selection("0:01.00", "0:30.00")}, // out before in: one second shown
        {5, 45, 500, 3000, selection("0:25.00", "0:30.00")},  // out beyond the clip
        {kNaN, kNaN, 0, 3000, selection("0:30.00", "0:30.00")},
        {kInf, -kInf, 0, 0, selection("0:01.00", "0:30.00")},
        {-5, 1e300, 0, 3000, selection("0:30.00", "0:30.00")},
        {1e300, -3, 0, 0, selection("0:01.00", "0:30.00")},
        {-kInf, kInf, 0, 3000, selection("0:30.00", "0:30.00")},
    };
    for (const Case& c : cases) {
        HostRecord r = record(clips().wav30, c.start, c.end, 0, 0);
        // A copy of the whole record, so a write to any field is noticed and not just one to the
        // two times.
        const HostRecord before = r;
        int in = -1, out = -1, sliderIn = -1, sliderOut = -1;
        std::string shown;
        EXPECT_EQ(IDCANCEL, runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
            in = d.m_nMarkIn;
            out = d.m_nMarkOut;
            // The slider holds marks of its own, which have to agree with the dialog's.
            sliderIn = static_cast<int>(d.m_slider.fnGetMarkIn());
            sliderOut = static_cast<int>(d.m_slider.fnGetMarkOut());
            shown = text(w, IDC_CLIP_SELLENGTH);
            cancel(w);
        }));
        const std::string name = std::to_string(c.start) + " .. " + std::to_string(c.end);
        EXPECT_EQ(c.in, in) << name;
        EXPECT_EQ(c.out, out) << name;
        EXPECT_EQ(c.in, sliderIn) << name;
        EXPECT_EQ(c.out, sliderOut) << name;
        EXPECT_EQ(c.text, shown) << name;
        EXPECT_EQ(0, std::memcmp(&before, &r, sizeof r)) << name << ": opening and cancelling wrote nothing";
    }
}

TEST(ClipMarks, LengthOfExactAndCompressedClips) {
    const std::string exact = selection("1:30.50", "1:30.50");
    HostRecord r = record(clips().exactWav);
    int end = 0;
    std::string shown;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        end = d.m_nEnd;
        shown = text(w, IDC_CLIP_SELLENGTH);
        cancel(w);
    });
    // 1:30.50 is 90.5 s, or 9050 hundredths.
    EXPECT_EQ(9050, end);
    EXPECT_EQ(exact, shown);
    for (const std::string& mp3 : {clips().mp3At22k, clips().mp3At44k}) {
        HostRecord m = record(mp3);
        runOne(&m.data, [&](HWND w, CuAdvanceAudioDlg& d) {
            end = d.m_nEnd;
            cancel(w);
        });
        // MP3 stores whole frames, 1152 samples or about 0.026 s at 44.1 kHz, so the length can
        // miss 3000 by a few hundredths.
        EXPECT_NEAR(3000, end, 3) << mp3 << ": the 30 s ffmpeg encoded, without the encoder's padding";
    }
}

// Mark In keeps a second before the out mark, Mark Out a second after the
// in mark; each press writes the record at once.
TEST(ClipMarks, ButtonsKeepOneSecondApartOnEveryFormat) {
    // A press that would leave less than 100 hundredths is moved. With the out mark at 2000 the
    // latest in mark is 2000 - 100 = 1900, so position 1950 gives 1900, while 700 is kept. From an
    // in mark at 1000, position 1020 becomes 1100.
    struct Case {
        double start, end;
        int position;
        int button;
        int in, out;
    } cases[] = {
        {0, 20, 1950, IDC_CLIP_MARKIN, 1900, 2000},  // half a second before the out mark
        {10, 0, 1020, IDC_CLIP_MARKOUT, 1000, 1100}, // 0.2 s after the in mark
        {0, 20, 700, IDC_CLIP_MARKIN, 700, 2000},
        {10, 0, 2500, IDC_CLIP_MARKOUT, 1000, 2500},
        {0, 0, 2990, IDC_CLIP_MARKIN, 2900, 3000},   // the clip's end is a limit too
        {29.5, 0, 100, IDC_CLIP_MARKOUT, 2950, 3050}, // in the last second: past the end
    };
    for (const std::string& clip : {clips().wav30, clips().mp3At22k, clips().mp3At44k}) {
        for (const Case& c : cases) {
            HostRecord r = record(clip, c.start, c.end, 0, 0);
            _AUDIO_DATA_ atOnce = {};
            int in = -1, out = -1, shownPos = -1;
            runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
                // Places the position directly; the button then marks wherever the slider stands.
                d.m_slider.fnSetPos(c.position);
                click(w, c.button);
                // Copied while the dialog is still open, which shows that the button wrote the
                // record and not the closing.
                atOnce = r.data;
                in = d.m_nMarkIn;
                out = d.m_nMarkOut;
                shownPos = d.m_timeCode.fnGetTime();
                cancel(w);
            });
            if (clip != clips().wav30 && c.start == 29.5) continue; // an MP3's end is not 30.00 s exactly
            const std::string name = clip + " at " + std::to_string(c.position);
            EXPECT_EQ(c.in, in) << name;
            EXPECT_EQ(c.out, out) << name;
            // The time code shows the mark as it was moved, not the position pressed: 1900 for a
            // press at 1950.
            EXPECT_EQ(c.button == IDC_CLIP_MARKIN ? c.in : c.out, shownPos) << name << ": the time code follows";
            // Back to seconds for the record: 1900 hundredths are stored as 19.0.
            EXPECT_DOUBLE_EQ(c.in / 100.0, atOnce.dStartTime) << name;
            EXPECT_DOUBLE_EQ(c.out / 100.0, atOnce.dEndTime) << name;
        }
    }
}

TEST(ClipMarks, ShortcutsTimeCodeAndEnter) {
    HostRecord r = record(clips().wav30, 0, 0, 0, 0);
    int afterTyping = -1, inAfterI = -1, outAfterO = -1;
    const int result = runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        // 00:00:07:25 typed into the time code moves the position
        HWND timeCode = GetDlgItem(w, IDC_CLIP_TIMECODE);
        SetFocus(timeCode);
        // The digits fill hours, minutes, seconds and hundredths in pairs, so the position becomes
        // 7 * 100 + 25 = 725.
        for (char key : std::string("00000725")) pressKey(w, key, timeCode);
        afterTyping = static_cast<int>(d.m_slider.fnGetPos());
        pressKey(w, 'I');
        inAfterI = d.m_nMarkIn;
        // Moved away from the in mark, so a key that set the wrong mark would show.
        d.m_slider.fnSetPos(2400);
        pressKey(w, 'O');
        outAfterO = d.m_nMarkOut;
        // Enter must save the marks, not the position: the slider stands at 1000 when the dialog
        // closes, and neither time in the record becomes 10.0.
        d.m_slider.fnSetPos(1000);
        pressKey(w, VK_RETURN);
    });
    EXPECT_EQ(725, afterTyping);
    EXPECT_EQ(725, inAfterI) << "I is Mark In";
    EXPECT_EQ(2400, outAfterO) << "O is Mark Out";
    EXPECT_EQ(IDOK, result) << "Enter confirms";
    EXPECT_DOUBLE_EQ(7.25, r.data.dStartTime);
    EXPECT_DOUBLE_EQ(24.0, r.data.dEndTime);
}

TEST(ClipMarks, OkWritesAnExplicitEndAndCancelKeepsTheEdits) {
    HostRecord r = record(clips().wav30, 0, 0, 0, 0);
    // The record came in with an end of 0, meaning the clip's end. OK replaces it with the real
    // length, 3000 / 100 = 30.0.
    EXPECT_EQ(IDOK, runOne(&r.data, [](HWND w, CuAdvanceAudioDlg&) { click(w, IDC_CLIP_OK); }));
    EXPECT_DOUBLE_EQ(0.0, r.data.dStartTime);
    EXPECT_DOUBLE_EQ(30.0, r.data.dEndTime) << "never 0 after a save";

    // Works on the record just saved. Both clicks write at once, so Cancel has nothing left to
    // discard.
    EXPECT_EQ(IDCANCEL, runOne(&r.data, [](HWND w, CuAdvanceAudioDlg& d) {
        d.m_slider.fnSetPos(400);
        click(w, IDC_CLIP_MARKIN);
        click(w, IDC_CLIP_FADEOUT);
        cancel(w);
    }));
    EXPECT_DOUBLE_EQ(4.0, r.data.dStartTime) << "cancel does not undo";
    // the same record again starts from there
    int in = -1;
    bool fadeOut = false, fadeIn = true;
    // Opens the same record a third time: the start of 4.0 s has to load as 400, and the saved
    // fade length has to show as a checked Fade Out.
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        in = d.m_nMarkIn;
        fadeOut = d.m_btnFadeOut.GetCheck() == BST_CHECKED;
        fadeIn = d.m_btnFadeIn.GetCheck() == BST_CHECKED;
        cancel(w);
    });
    EXPECT_EQ(400, in);
    EXPECT_TRUE(fadeOut);
    EXPECT_FALSE(fadeIn);
}

TEST(ClipFades, SwitchesWriteTheIniLengthsAtOnce) {
    // With no entry in the ini both switches write 1000; otherwise each writes its own ini value.
    // Different numbers for in and out reveal a mix-up of the two.
    struct Case {
        int iniIn, iniOut; // -1: not in the ini
        DWORD in, out;
    } cases[] = {{-1, -1, 1000, 1000}, {1500, 2500, 1500, 2500}};
    for (const Case& c : cases) {
        setFadeTimes(c.iniIn, c.iniOut);
        HostRecord r = record(clips().wav30, 0, 0, 0, 0);
        // 7 is neither 0 nor one of the expected lengths, so a value that was not read cannot pass
        // for a result.
        DWORD inOn = 7, outOn = 7, inOff = 7;
        runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg&) {
            click(w, IDC_CLIP_FADEIN);
            // Read between the clicks, because the point is that the record changes before the
            // dialog closes.
            inOn = r.data.dwFadeIn;
            click(w, IDC_CLIP_FADEOUT);
            outOn = r.data.dwFadeOut;
            click(w, IDC_CLIP_FADEIN);
            inOff = r.data.dwFadeIn;
            cancel(w);
        });
        EXPECT_EQ(c.in, inOn);
        EXPECT_EQ(c.out, outOn);
        EXPECT_EQ(0u, inOff) << "switched off again";
        EXPECT_EQ(c.out, r.data.dwFadeOut);
    }
    // Removes the entries again, so tests that run later find no fade times in the ini.
    setFadeTimes(-1, -1);
}

TEST(ClipFades, ModesShowTheSwitchesWhereTheyBelong) {
    // Hiding a switch closes the gap it leaves, 36 units here: Fade Out goes from 48 to 12 in mode
    // 1, and the label from 85 to 49 in modes 1 and 2. Mode 3 hides the label too. The mode is not
    // a set of bits, since 7 shows everything although it contains both 1 and 2.
    struct Case {
        unsigned long mode;
        bool in, out, label;
        int outLeft;   // of Fade Out when shown
        int labelLeft; // of the label when shown
    } cases[] = {
        {0, true, true, true, 48, 85},
        {7, true, true, true, 48, 85},
        {1, false, true, true, 12, 49}, // Fade Out in Fade In's place
        {2, true, false, true, 0, 49},
        {3, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        HostRecord r = record(clips().wav30);
        bool in = false, out = false, label = false;
        RECT outRc = {}, labelRc = {}, inRc = {};
        runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg&) {
            in = visible(w, IDC_CLIP_FADEIN);
            out = visible(w, IDC_CLIP_FADEOUT);
            label = visible(w, IDC_CLIP_FADE_LABEL);
            inRc = rectOf(w, IDC_CLIP_FADEIN);
            outRc = rectOf(w, IDC_CLIP_FADEOUT);
            labelRc = rectOf(w, IDC_CLIP_FADE_LABEL);
            cancel(w);
        }, c.mode);
        EXPECT_EQ(c.in, in) << c.mode;
        EXPECT_EQ(c.out, out) << c.mode;
        EXPECT_EQ(c.label, label) << c.mode;
        if (c.out) {
            EXPECT_EQ(c.outLeft, outRc.left) << c.mode;
            // A hidden Fade In still has its place, so its top edge can be compared in mode 1 as
            // well.
            EXPECT_EQ(inRc.top, outRc.top) << c.mode;
        }
        if (c.label) {
            EXPECT_EQ(c.labelLeft, labelRc.left) << c.mode;
        }
    }
}

TEST(ClipShort, UnderASecondCannotBeMarked) {
    HostRecord r = record(clips().shortWav);
    // Each starting value is the opposite of what is expected, so a callback that did not run
    // fails the test.
    bool markIn = true, markOut = true, play = false;
    int in = -1;
    EXPECT_EQ(IDOK, runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        markIn = enabled(w, IDC_CLIP_MARKIN);
        markOut = enabled(w, IDC_CLIP_MARKOUT);
        play = enabled(w, IDC_CLIP_PLAY);
        d.m_slider.fnSetPos(30);
        // The key is tried as well as the button, because disabling a control does not by itself
        // stop a shortcut.
        pressKey(w, 'I');
        in = d.m_nMarkIn;
        click(w, IDC_CLIP_OK);
    }));
    EXPECT_FALSE(markIn);
    EXPECT_FALSE(markOut);
    EXPECT_TRUE(play);
    EXPECT_EQ(0, in) << "the shortcut does not reach a disabled Mark In";
    // The clip lasts 0.6 s, and OK writes that end although the marks could not be moved.
    EXPECT_DOUBLE_EQ(0.6, r.data.dEndTime);
}

// A clip that cannot be read: the dialog stays usable, says so, offers
// nothing to play or trim, and leaves the record as the host wrote it.
TEST(ClipUnavailable, SaysSoAndWritesNothing) {
    // Three ways to have no clip: a file whose content cannot be read as audio, a path with no
    // file, and a file name without an end. The times and fades are not zero, so resetting them
    // would show.
    HostRecord words = record(clips().words, 3, 9, 1, 1);
    HostRecord missing = record(filecheck::pathOf("no such clip.wav"), 3, 9, 0, 1);
    HostRecord unterminated = record(clips().wav30, 3, 9, 1, 0);
    // Fills the whole name field, so reading it has to stop at the field's size and not at a
    // terminator.
    std::memset(unterminated.data.szFileName, 'a', sizeof unterminated.data.szFileName); // no NUL
    for (HostRecord* r : {&words, &missing, &unterminated}) {
        const HostRecord before = *r;
        std::string shown;
        std::vector<bool> buttons;
        const int result = runOne(&r->data, [&](HWND w, CuAdvanceAudioDlg& d) {
            shown = text(w, IDC_CLIP_SELLENGTH);
            for (int id : {IDC_CLIP_PLAY, IDC_CLIP_MARKIN, IDC_CLIP_MARKOUT, IDC_CLIP_BACKTOIN, IDC_CLIP_PREVMARK,
                           IDC_CLIP_NEXTMARK, IDC_CLIP_FADEIN})
                buttons.push_back(enabled(w, id));
            // The dialog has to remain closable by either button.
            EXPECT_TRUE(enabled(w, IDC_CLIP_OK) && enabled(w, IDC_CLIP_CANCEL));
            EXPECT_EQ(nullptr, d.m_pInfo);
            // The keys and OK are the ways left to write to the record; the comparison at the end
            // shows that they did not.
            pressKey(w, 'I');
            pressKey(w, 'O');
            click(w, IDC_CLIP_OK);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(resourceString(IDS_CLIP_UNAVAILABLE), shown);
        // One entry for each of the seven controls in the loop above.
        EXPECT_EQ(std::vector<bool>(7, false), buttons);
        EXPECT_EQ(0, std::memcmp(&before, r, sizeof *r)) << "OK leaves the record as it was";
    }
}

// Several clips: the callback's names, the list position picking the array
// element, and lists whose names do not match the array.
std::vector<std::string> g_names;
// The callback receives only the array to fill, so the names come from g_names, which a test has
// to set before it opens the dialog.
void WINAPI fnNames(CArray<CString, CString>& names) {
    for (const std::string& n : g_names) names.Add(CString(n.c_str()));
}

std::vector<std::string> listed(HWND w) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(w, IDC_CLIP_LIST);
    for (int i = 0; i < SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
        // CB_GETLBTEXT is given no buffer size, so an entry, which may be a full path, has to fit
        // in 299 characters and the terminator.
        char t[300] = {};
        SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
        items.push_back(t);
    }
    return items;
}

// Gives CB_ERR, which is -1, when nothing is selected.
int selected(HWND w) {
    return static_cast<int>(SendMessageA(GetDlgItem(w, IDC_CLIP_LIST), CB_GETCURSEL, 0, 0));
}

TEST(ClipList, CallbackNamesAndChoosingAnother) {
    // The start times differ, 2, 0 and 1 s, so the in mark found on opening tells which element
    // was loaded.
    HostRecord a = record(clips().wav30, 2, 0), b = record(clips().exactWav, 0, 0), c = record(clips().mp3At22k, 1, 5);
    CAudioDataArray list;
    list.Add(&a.data);
    list.Add(&b.data);
    list.Add(&c.data);
    g_names = {"Morning", "Long walk", "Evening"};
    std::vector<std::string> items;
    int first = -1, startIn = -1, afterEnd = -1, afterSel = -1;
    // Opens on element 2, then picks list position 1, which has to load element 1 and not merely
    // change the selection.
    runMany(2, &list, fnNames, [&](HWND w, CuAdvanceAudioDlg& d) {
        items = listed(w);
        first = selected(w);
        startIn = d.m_nMarkIn;
        chooseClip(w, 1);
        afterEnd = d.m_nEnd;
        afterSel = selected(w);
        // If the limit stayed at the first clip's 30 s, the field could not show the position set
        // next.
        EXPECT_EQ(9050, d.m_timeCode.fnGetMaxTime()) << "the time code reaches the new clip's end";
        // 6000 lies beyond the other two clips and is valid only on this one, so a start of 60.0 s
        // proves which clip was edited.
        d.m_slider.fnSetPos(6000);
        click(w, IDC_CLIP_MARKIN);
        click(w, IDC_CLIP_OK);
    });
    EXPECT_EQ(g_names, items);
    EXPECT_EQ(2, first) << "opens on element 2";
    EXPECT_EQ(100, startIn) << "with element 2's marks";
    EXPECT_EQ(9050, afterEnd) << "position 1 loads element 1";
    EXPECT_EQ(1, afterSel);
    EXPECT_DOUBLE_EQ(60.0, b.data.dStartTime) << "edits go to the chosen clip";
    EXPECT_DOUBLE_EQ(1.0, c.data.dStartTime) << "the first clip keeps its record";
    EXPECT_DOUBLE_EQ(5.0, c.data.dEndTime);
}

TEST(ClipList, NamesThatDoNotMatchTheArrayNeverReachPastIt) {
    HostRecord a = record(clips().wav30), b = record(clips().exactWav);
    CAudioDataArray list;
    list.Add(&a.data);
    list.Add(&b.data);
    list.Add(nullptr); // a hole in the host's array
    // The list is as long as the array, whatever the callback gives. Five names are cut to three;
    // a missing name is replaced by the clip's file name, and by an empty text where the array
    // holds null.
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> shown;
    } cases[] = {
        {{"One", "Two", "Three", "Four", "Five"}, {"One", "Two", "Three"}},
        {{"One"}, {"One", clips().exactWav, ""}},
        {{}, {clips().wav30, clips().exactWav, ""}},
    };
    for (const Case& c : cases) {
        g_names = c.names;
        std::vector<std::string> items;
        int afterHole = -1;
        _AUDIO_DATA_* clipAfterHole = nullptr;
        runMany(1, &list, fnNames, [&](HWND w, CuAdvanceAudioDlg& d) {
            items = listed(w);
            // Position 2 is the hole. The dialog opened on element 1, so both the selection and
            // the current clip have to remain there.
            chooseClip(w, 2);
            afterHole = selected(w);
            clipAfterHole = d.m_pClip;
            cancel(w);
        });
        EXPECT_EQ(c.shown, items);
        EXPECT_EQ(1, afterHole) << "the position without a clip cannot be chosen";
        EXPECT_EQ(&b.data, clipAfterHole);
    }
}

TEST(ClipList, WithoutCallbackTheOneEntryIsTheStartingClip) {
    HostRecord a = record(clips().wav30), b = record(clips().exactWav), c = record(clips().shortWav);
    CAudioDataArray list;
    list.Add(&a.data);
    list.Add(&b.data);
    list.Add(&c.data);
    // Without names the list has one entry, at position 0, whichever element it stands for. With
    // index 1, choosing position 0 must not be taken as element 0: the length has to stay 9050 and
    // not become 3000.
    for (int index : {0, 1}) {
        std::vector<std::string> items;
        int end = -1;
        runMany(index, &list, nullptr, [&](HWND w, CuAdvanceAudioDlg& d) {
            items = listed(w);
            chooseClip(w, 0);
            end = d.m_nEnd;
            cancel(w);
        });
        EXPECT_EQ(std::vector<std::string>{index ? clips().exactWav : clips().wav30}, items);
        EXPECT_EQ(index ? 9050 : 3000, end) << "choosing the entry keeps the clip it names";
    }
}

TEST(ClipList, AnUnreadableClipAmongOthers) {
    HostRecord a = record(clips().wav30, 2, 8), bad = record(clips().words, 1, 2);
    CAudioDataArray list;
    list.Add(&a.data);
    list.Add(&bad.data);
    g_names = {"Good", "Broken"};
    std::string badText, backText;
    bool markWhileBad = true, markBack = false;
    runMany(0, &list, fnNames, [&](HWND w, CuAdvanceAudioDlg& d) {
        chooseClip(w, 1);
        badText = text(w, IDC_CLIP_SELLENGTH);
        markWhileBad = enabled(w, IDC_CLIP_MARKIN);
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST)) << "the others are still offered";
        // A fade click on the unreadable clip; the check on dwFadeIn at the end shows that it
        // wrote nothing.
        click(w, IDC_CLIP_FADEIN);
        // Going back reloads the good clip: marks at 200 and 800, shown as a selection of 0:06.00,
        // with marking possible again.
        chooseClip(w, 0);
        backText = text(w, IDC_CLIP_SELLENGTH);
        markBack = enabled(w, IDC_CLIP_MARKIN);
        EXPECT_EQ(200, d.m_nMarkIn);
        click(w, IDC_CLIP_OK);
    });
    EXPECT_EQ(resourceString(IDS_CLIP_UNAVAILABLE), badText);
    EXPECT_FALSE(markWhileBad);
    EXPECT_EQ(selection("0:06.00", "0:30.00"), backText);
    EXPECT_TRUE(markBack);
    EXPECT_DOUBLE_EQ(1.0, bad.data.dStartTime);
    EXPECT_DOUBLE_EQ(2.0, bad.data.dEndTime);
    EXPECT_EQ(0u, bad.data.dwFadeIn) << "nothing written to the unreadable clip";
}

TEST(ClipTooltips, NameTheButtonsAndTheirKeys) {
    HostRecord r = record(clips().wav30);
    int tools = 0;
    std::vector<std::string> tips;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        // Counts every control with a tip, nine in all; the texts are compared for five of them.
        tools = d.m_toolTip.GetToolCount();
        for (int id : {IDC_CLIP_MARKIN, IDC_CLIP_MARKOUT, IDC_CLIP_BACKTOIN, IDC_CLIP_PREVMARK, IDC_CLIP_NEXTMARK})
            tips.push_back(toolTip(w, d, id));
        cancel(w);
    });
    EXPECT_EQ(9, tools);
    // In the same order as the ids in the loop above, since the two lists are compared entry by
    // entry.
    const std::vector<std::string> expected = {resourceString(IDS_CLIP_TIP_MARKIN), resourceString(IDS_CLIP_TIP_MARKOUT),
                                               resourceString(IDS_CLIP_TIP_BACKTOIN),
                                               resourceString(IDS_CLIP_TIP_PREVMARK),
                                               resourceString(IDS_CLIP_TIP_NEXTMARK)};
    EXPECT_EQ(expected, tips);
    // The comparison above reads both sides from the same resources, so it would not notice a tip
    // that lacks its key. This loop checks the wording itself.
    for (const char* key : {"(I)", "(O)", "(Home)", "(Page Up)", "(Page Down)"}) {
        bool named = false;
        for (const std::string& t : tips) named = named || t.find(key) != std::string::npos;
        EXPECT_TRUE(named) << key;
    }
}

} // namespace

namespace {

// Home, Page Up and Page Down (and their buttons) move between the marks.
TEST(ClipTransport, MarkJumpsFromEveryPlace) {
    // The stops are 0, 500, 2000 and 3000: the clip's start, the two marks and the clip's end.
    // Page Up (VK_PRIOR) and Page Down (VK_NEXT) go to the nearest stop strictly beyond the
    // position, so from 500 they reach 0 and 2000. At 0, Page Up stays put. Home goes to the in
    // mark.
    struct Case {
        int position;
        UINT key;
        int expected;
    } cases[] = {
        // marks at 5 s and 20 s of the 30 s clip
        {300, VK_PRIOR, 0},     {300, VK_NEXT, 500},   {500, VK_PRIOR, 0},     {500, VK_NEXT, 2000},
        {1200, VK_PRIOR, 500},  {1200, VK_NEXT, 2000}, {2000, VK_PRIOR, 500},  {2000, VK_NEXT, 3000},
        {2500, VK_PRIOR, 2000}, {2500, VK_NEXT, 3000}, {0, VK_PRIOR, 0},       {2500, VK_HOME, 500},
    };
    HostRecord r = record(clips().wav30, 5, 20);
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        for (const Case& c : cases) {
            // All cases share one open dialog, so the position is set afresh before each key.
            d.m_slider.fnSetPos(c.position);
            pressKey(w, c.key);
            EXPECT_EQ(c.expected, static_cast<int>(d.m_slider.fnGetPos())) << c.position << " key " << c.key;
            // Slider, dialog and time code each keep the position, and a jump has to bring all
            // three along.
            EXPECT_EQ(c.expected, d.m_nPos);
            EXPECT_EQ(c.expected, d.m_timeCode.fnGetTime());
        }
        d.m_slider.fnSetPos(1200);
        click(w, IDC_CLIP_NEXTMARK);
        EXPECT_EQ(2000, d.m_nPos) << "the button as its key";
        click(w, IDC_CLIP_BACKTOIN);
        EXPECT_EQ(500, d.m_nPos);
        cancel(w);
    });
    EXPECT_DOUBLE_EQ(5.0, r.data.dStartTime) << "moving writes nothing";
}

} // namespace
