#include <INIReader.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/game_instance.h"
#include "app/settings.h"
#include "common/console.h"
#include "common/regular_file.h"

namespace {

constexpr const char* CONFIG_FILE = "config.ini";
// Far beyond any real settings file; a larger one is not read at all.
constexpr size_t MAX_CONFIG_BYTES = 1024 * 1024;

} // namespace

// Defaults are written only where no file exists: a stored file that cannot be read (its
// mode, its owner, a directory in its place) is reported and left alone, and start-up
// stops, since running on defaults would open the server with the public admin password.
bool game_instance::initialize_configuration()
{
    // A file that can be neither read nor created would make the recovery below repeat
    // forever; after one failed retry the server continues with the values in memory.
    for (int attempt = 0; attempt < 2; ++attempt) {
        console_line("Loading Configuration...");
        const regular_file stored = read_regular_file(CONFIG_FILE, MAX_CONFIG_BYTES);
        if (stored.status == regular_file_status::read) {
            INIReader reader(stored.text.data(), stored.text.size());
            read_settings(reader, *this);
            console_line("Configuration Loaded!");
            return true;
        }
        if (stored.status != regular_file_status::missing) {
            console_line("Can't read 'config.ini' (" + regular_file_problem(stored, MAX_CONFIG_BYTES) +
                         "): fix or remove it; the server does not start on default settings");
            return false;
        }
        console_line("Can't Load 'config.ini'");
        if (attempt == 0) create_configuration();
    }
    console_line("Can't create 'config.ini', continuing with default settings");
    return true;
}

bool game_instance::create_configuration()
{
    // Exclusive: a file that appeared meanwhile is never truncated.
    return write_configuration(open(CONFIG_FILE, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

bool game_instance::save_configuration()
{
    return write_configuration(open(CONFIG_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

bool game_instance::write_configuration(int descriptor)
{
    if (descriptor < 0) return false;
    // The file holds the administrator password: readable by its owner only, whatever the
    // umask, and made so again when the file was already there.
    fchmod(descriptor, 0600);
    std::FILE* file = fdopen(descriptor, "w");
    if (!file) {
        close(descriptor);
        return false;
    }
    const std::string text = settings_file_text(*this);
    std::fwrite(text.data(), 1, text.size(), file);
    bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

void game_instance::warn_about_default_password() const
{
    if (password != DEFAULT_ADMIN_PASSWORD) return;
    console_line("Warning: the administrator password is the built-in default, which anybody can look up; "
                 "set your own as password= in the [server] section of config.ini.");
}
