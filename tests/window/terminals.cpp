#include "window/terminals.h"

#include "host/window_size.h"

namespace window {

namespace {

constexpr int COLUMNS = WINDOW_NEEDED.columns, LINES = WINDOW_NEEDED.lines;
// The size in cells and the place at the screen's top left, as X geometry.
const std::string GEOMETRY = std::to_string(COLUMNS) + "x" + std::to_string(LINES) + "+0+0";

// The fixed family's 6 x 13 font in its Unicode encoding: it has the upper
// half block. xterm and rxvt-unicode take it as an X core font.
const char* const FIXED_6X13 = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1";
const Needed FIXED_FONT{"/usr/share/fonts/X11/misc/6x13.pcf.gz", "xfonts-base"};
// DejaVu Sans Mono, the font the fontconfig terminals are given by name.
const Needed DEJAVU_MONO{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                         "fonts-dejavu-core"};

std::vector<TerminalProgram> table() {
    return {
        // The X terminal, its own engine since the eighties.
        {.name = "xterm",
         .program = "xterm",
         .package = "xterm",
         .options = {"-u8", "-fn", FIXED_6X13, "-geometry", GEOMETRY, "-b", "0", "+sb", "-xrm",
                     "*cursorBlink: false"},
         .commandFlag = "-e",
         .cell = {6, 13, 0},
         .palette = xtermPalette,
         .files = {FIXED_FONT}},
        // rxvt-unicode: its own engine, the same core font; its 256-colour
        // build shows xterm's colours.
        {.name = "urxvt",
         .program = "urxvt",
         .package = "rxvt-unicode",
         .options = {"-fn", FIXED_6X13, "-geometry", GEOMETRY, "-b", "0", "+sb", "-bc"},
         .commandFlag = "-e",
         .cell = {6, 13, 0},
         .palette = xtermPalette,
         .files = {FIXED_FONT}},
        // st, the suckless terminal: its engine reads fonts through Xft; its
        // 2-pixel border is built in.
        {.name = "st",
         .program = "stterm",
         .package = "stterm",
         .options = {"-f", "DejaVu Sans Mono:pixelsize=12:antialias=false", "-g", GEOMETRY},
         .commandFlag = "-e",
         .cell = {7, 15, 2},
         .palette = xtermPalette,
         .files = {DEJAVU_MONO}},
        // A VTE terminal, the engine of the GNOME and Xfce desktops' terminals:
        // without its server and the accessibility bus it needs no session
        // bus; VTE keeps a pixel of padding around the cells.
        {.name = "xfce4_terminal",
         .program = "xfce4-terminal",
         .package = "xfce4-terminal",
         .options = {"--disable-server", "--hide-menubar", "--hide-toolbar", "--hide-scrollbar",
                     "--hide-borders", "--font=DejaVu Sans Mono 9", "--geometry=" + GEOMETRY},
         .commandFlag = "-x",
         .cell = {7, 15, 1},
         .palette = xtermPalette,
         .files = {DEJAVU_MONO},
         .env = {"NO_AT_BRIDGE=1"},
         .homeFiles = {{".config/gtk-3.0/settings.ini", "[Settings]\ngtk-cursor-blink = false\n"}}},
        // mlterm, the multi-lingual terminal, drawing through cairo.
        {.name = "mlterm",
         .program = "mlterm",
         .package = "mlterm",
         .options = {"--geometry=" + GEOMETRY, "--fontsize=12", "--sb=false", "--border=0",
                     "--blink=false", "--bel=none"},
         .commandFlag = "-e",
         .cell = {7, 14, 0},
         .palette = xtermPalette,
         .files = {DEJAVU_MONO},
         .homeFiles = {{".mlterm/aafont", "ISO10646_UCS4_1 = DejaVu Sans Mono\n"}}},
        // kitty, drawing with OpenGL: Mesa's software renderer on a bare X
        // server. The command follows its options; its window is a pixel
        // wider and taller than its cells; its shell integration, which
        // would make the prompt's cursor a bar, is left off.
        {.name = "kitty",
         .program = "kitty",
         .package = "kitty",
         .options = {"-o", "font_family=DejaVu Sans Mono",
                     "-o", "font_size=9",
                     "-o", "initial_window_width=" + std::to_string(COLUMNS) + "c",
                     "-o", "initial_window_height=" + std::to_string(LINES) + "c",
                     "-o", "remember_window_size=no",
                     "-o", "window_padding_width=0",
                     "-o", "cursor_blink_interval=0",
                     "-o", "cursor_shape=block",
                     "-o", "shell_integration=disabled",
                     "-o", "enable_audio_bell=no"},
         .commandFlag = "",
         .cell = {7, 15, 0, 1},
         .palette = xtermPalette,
         .files = {DEJAVU_MONO},
         .env = {"LIBGL_ALWAYS_SOFTWARE=1"}},
        // Alacritty, OpenGL too, in Rust, its settings given one by one. No
        // socket for `alacritty msg`: one of an earlier window, left in /tmp
        // under a pid used again, shows a warning bar that takes three lines.
        {.name = "alacritty",
         .program = "alacritty",
         .package = "alacritty",
         .options = {"-o", "ipc_socket=false", "-o", "font.normal.family=DejaVu Sans Mono", "-o",
                     "font.size=9", "-o", "window.dimensions.columns=" + std::to_string(COLUMNS),
                     "-o", "window.dimensions.lines=" + std::to_string(LINES), "-o",
                     "window.padding.x=0", "-o", "window.padding.y=0", "-o",
                     "cursor.style.blinking=Never"},
         .commandFlag = "-e",
         .cell = {7, 15, 0},
         .palette = xtermPalette,
         .files = {DEJAVU_MONO},
         .env = {"LIBGL_ALWAYS_SOFTWARE=1"}},
    };
}

} // namespace

const std::vector<TerminalProgram>& terminals() {
    static const std::vector<TerminalProgram> rows = table();
    return rows;
}

void PrintTo(const TerminalProgram& terminal, std::ostream* out) {
    *out << terminal.name << " (" << terminal.package << ")";
}

} // namespace window
