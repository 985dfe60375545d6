// The bounded read of a file, and the words for one that failed.
#include "entrega.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

std::string FalloLectura::motivo() const {
    switch (causa) {
    case sistema:
        break;
    case carpeta:
        return "it is a folder";
    case noRegular:
        return "it is not a regular file";
    case grande:
        return "it is larger than " + std::to_string(tamanoMaximoLectura >> 20) + " MB";
    }
    return std::strerror(error);
}

// The system's words begin as a sentence already.
std::string FalloLectura::frase() const {
    std::string texto = motivo();
    if (causa != sistema)
        texto[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
    return texto;
}

std::optional<FalloLectura> leerDescriptorAcotado(int fd, std::string& bytes) {
    bytes.clear();
    // Files under /proc say they are empty and are not: the bound holds while reading too.
    char bloque[1 << 16];
    while (true) {
        const ssize_t leidos = read(fd, bloque, sizeof bloque);
        if (leidos == 0)
            return std::nullopt;
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos < 0)
            return FalloLectura{FalloLectura::sistema, errno};
        if (bytes.size() + static_cast<std::size_t>(leidos) > tamanoMaximoLectura)
            return FalloLectura{FalloLectura::grande};
        bytes.append(bloque, static_cast<std::size_t>(leidos));
    }
}

std::optional<FalloLectura> leerArchivoAcotado(const std::string& ruta, std::string& bytes) {
    struct stat datos {};
    // Looked at before opening: opening a device or a FIFO may itself block or act.
    if (stat(ruta.c_str(), &datos) != 0)
        return FalloLectura{FalloLectura::sistema, errno};
    if (S_ISDIR(datos.st_mode))
        return FalloLectura{FalloLectura::carpeta};
    if (!S_ISREG(datos.st_mode))
        return FalloLectura{FalloLectura::noRegular};
    if (static_cast<std::uintmax_t>(datos.st_size) > tamanoMaximoLectura)
        return FalloLectura{FalloLectura::grande};
    const int fd = open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FalloLectura{FalloLectura::sistema, errno};
    std::optional<FalloLectura> fallo;
    if (fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        fallo = FalloLectura{FalloLectura::noRegular};   // replaced since the first look
    } else {
        bytes.reserve(static_cast<std::size_t>(datos.st_size));
        fallo = leerDescriptorAcotado(fd, bytes);
    }
    close(fd);
    return fallo;
}
