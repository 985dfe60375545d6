// vornEXE as it ships, ended by a signal while its window waits: it exits as "Exit" does, with
// the signal's status, and its hand-off folder goes with it.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The hand-off vorn writes: a program of one fact and its goal, in a private folder.
fs::path entrega() {
    std::string plantilla = (fs::temp_directory_path() / "vorn-XXXXXX").string();
    if (!mkdtemp(plantilla.data())) return {};
    const fs::path carpeta = plantilla;
    std::ofstream(carpeta / "vorn.pl", std::ios::binary) << ":- dynamic par/1.\r\rpar(A) :- \r         A = 0.\r";
    std::ofstream(carpeta / "programa.wri", std::ios::binary) << "par(0).\r";
    std::ofstream(carpeta / "pregunta.wri", std::ios::binary) << "par(X).";
    return carpeta;
}

TEST(Senales, VornEXETerminaComoSalirAlRecibirUnaSenal) {
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(senal);
        const fs::path carpeta = entrega();
        ASSERT_FALSE(carpeta.empty());
        const pid_t hijo = fork();
        if (hijo == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("ZEB_CARPETA_ENTREGA", carpeta.c_str(), 1);
            execl(ZEB_VORNEXE, ZEB_VORNEXE, "pregunta_VB(([par(B)],resp([B],[0],[])),([],[]),A)", nullptr);
            _exit(127);
        }
        // The window is up once it has shown the listings and deleted them.
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fs::exists(carpeta / "pregunta.wri") && std::chrono::steady_clock::now() < hasta)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(fs::exists(carpeta / "pregunta.wri"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(hijo, senal);
        int estado = 0;
        ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFEXITED(estado)) << "ended by signal " << WTERMSIG(estado);
        EXPECT_EQ(WEXITSTATUS(estado), 128 + senal);
        EXPECT_FALSE(fs::exists(carpeta));
        fs::remove_all(carpeta);
    }
}

}  // namespace
