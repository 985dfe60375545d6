// The bounded read: what it takes in whole, and what it refuses without reading, in the words that
// vornrun and the windows give.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "entrega.h"

namespace fs = std::filesystem;

namespace {

class Lectura : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(carpeta); }
    void TearDown() override { fs::remove_all(carpeta); }
    // A file of that many bytes that takes no disk.
    std::string disperso(const char* nombre, std::uintmax_t tamano) const {
        const fs::path ruta = carpeta / nombre;
        std::ofstream(ruta).close();
        fs::resize_file(ruta, tamano);
        return ruta.string();
    }

    const fs::path carpeta = fs::temp_directory_path() / ("entrega_test_" + std::to_string(getpid()));
};

// The limit itself is read; a byte more, a folder, a FIFO that no one writes (it would block) or
// a file that is not there are refused. A file under /proc that says it is empty is read whole.
TEST_F(Lectura, SoloArchivosRegularesHastaElLimite) {
    std::ofstream(carpeta / "par.txt", std::ios::binary) << "par(0).\r\n";
    ASSERT_EQ(mkfifo((carpeta / "fifo").c_str(), 0600), 0);
    const std::string falta = std::strerror(ENOENT);
    struct Caso {
        int linea;
        std::string ruta;
        std::optional<std::size_t> leidos;   // nullopt: refused
        std::string motivo, frase;
    };
    const Caso casos[] = {
        {__LINE__, (carpeta / "par.txt").string(), 9, "", ""},
        {__LINE__, disperso("justo", tamanoMaximoLectura), tamanoMaximoLectura, "", ""},
        {__LINE__, disperso("grande", tamanoMaximoLectura + 1), std::nullopt, "it is larger than 64 MB",
         "It is larger than 64 MB"},
        {__LINE__, carpeta.string(), std::nullopt, "it is a folder", "It is a folder"},
        {__LINE__, (carpeta / "fifo").string(), std::nullopt, "it is not a regular file", "It is not a regular file"},
        {__LINE__, (carpeta / "no hay").string(), std::nullopt, falta, falta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        std::string bytes;
        const std::optional<FalloLectura> fallo = leerArchivoAcotado(c.ruta, bytes);
        if (c.leidos) {
            ASSERT_FALSE(fallo) << fallo->motivo();
            EXPECT_EQ(bytes.size(), *c.leidos);
        } else {
            ASSERT_TRUE(fallo);
            EXPECT_EQ(fallo->motivo(), c.motivo);
            EXPECT_EQ(fallo->frase(), c.frase);
        }
    }
    std::string estado;
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    ASSERT_FALSE(leerArchivoAcotado("/proc/self/status", estado));
    EXPECT_NE(estado.find("Pid:"), std::string::npos) << estado;
}

// A descriptor is read to its end, whatever it is, but never past the limit: /dev/zero has none.
TEST_F(Lectura, UnDescriptorHastaSuFinOSuLimite) {
    std::ofstream(carpeta / "par.txt", std::ios::binary) << "par(0).\r\n";
    struct Caso { int linea; const char* ruta; std::optional<std::string> bytes; };
    const Caso casos[] = {
        {__LINE__, "par.txt", "par(0).\r\n"},
        {__LINE__, "/dev/zero", std::nullopt},   // a full path stays as it is
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const int fd = open((carpeta / c.ruta).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::string bytes = "antes";
        const std::optional<FalloLectura> fallo = leerDescriptorAcotado(fd, bytes);
        if (c.bytes) {
            EXPECT_FALSE(fallo);
            EXPECT_EQ(bytes, *c.bytes);
        } else {
            ASSERT_TRUE(fallo);
            EXPECT_EQ(fallo->causa, FalloLectura::grande);
        }
        EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);   // still open
        close(fd);
    }
}

}  // namespace
