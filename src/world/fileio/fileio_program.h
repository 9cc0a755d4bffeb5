#pragma once

// Which program the file classes are built into. The game's names come from data files, where
// '\' is a separator; the editor's are what the user chose, taken as they stand. The game's
// two collision load messages carry the file name, the editor's do not.
enum class FileioProgram { Game, Editor };
