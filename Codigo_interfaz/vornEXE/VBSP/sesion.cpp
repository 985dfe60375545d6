// The engine session: the order of the engine calls that load the engine and browse a goal's
// answers, and what each failure leaves for the caller.
#include "sesion.h"

#include <cstdio>
#include <utility>

#include "modulos_motor.h"
#include "vbsp.h"

namespace {

std::string excepcionMotor() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

CargaMotor fallo(CargaMotor::Paso paso, std::string archivo = {}) {
    return CargaMotor{paso, std::move(archivo), excepcionMotor()};
}

RespuestaMotor excepcion(RespuestaMotor::Paso paso) {
    return RespuestaMotor{RespuestaMotor::excepcion, paso, excepcionMotor()};
}

}  // namespace

SesionMotor::SesionMotor(std::string carpetaAplicacion_, std::string carpetaPrograma_,
                         std::optional<double> limiteSegundos_)
    : carpetaAplicacion(std::move(carpetaAplicacion_)), carpetaPrograma(std::move(carpetaPrograma_)),
      limiteSegundos(limiteSegundos_) {}

std::string SesionMotor::objetivoCargarPrograma() const {
    if (carpetaPrograma == carpetaAplicacion)
        return "leer_programa(app('" + std::string(programaCompiladoMotor) + "'))";
    return "leer_programa(" + atomoCitado(carpetaPrograma + "/" + programaCompiladoMotor) + ")";
}

CargaMotor SesionMotor::cargarMotor() {
    if (PrologInit(carpetaAplicacion) != 1)
        return fallo(CargaMotor::arranque);
    if (limiteSegundos)
        PrologFijarLimiteTiempo(limiteTiempoSegundos);
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail(objetivoCargarModulo(modulo)) != 1)
            return fallo(CargaMotor::modulo, modulo);
    if (limiteSegundos)
        PrologFijarLimiteTiempo(*limiteSegundos);
    if (PrologQueryCutFail(objetivoCargarPrograma()) != 1)
        return fallo(CargaMotor::programa, programaCompiladoMotor);
    return {};
}

CargaMotor SesionMotor::cargarPrograma() {
    if (PrologQueryCutFail("borrar_programa") != 1)
        return fallo(CargaMotor::borrado);
    if (PrologQueryCutFail("cargar_programa") != 1)
        return fallo(CargaMotor::cargado);
    return {};
}

RespuestaMotor SesionMotor::primeraRespuesta(const std::string& pregunta) {
    // Only a goal of the program's own opens: no text can reach a host predicate.
    if (PrologQueryCutFail("vbsp:pregunta_del_programa(" + atomoCitado(pregunta) + ")") != 1)
        return excepcion(RespuestaMotor::apertura);
    idConsulta = PrologOpenQuery(pregunta);
    if (idConsulta == 0)
        return excepcion(RespuestaMotor::apertura);
    return siguienteRespuesta();
}

RespuestaMotor SesionMotor::siguienteRespuesta() {
    switch (PrologNextSolution(idConsulta)) {
    case 1:
        break;
    case 0:
        return {};
    default:
        return excepcion(RespuestaMotor::busqueda);
    }
    RespuestaMotor r{RespuestaMotor::respuesta, RespuestaMotor::busqueda, {}};
    if (PrologGetString(idConsulta, "A", r.texto) != 1)
        return excepcion(RespuestaMotor::lectura);
    return r;
}

ExplicacionMotor SesionMotor::explicarRespuesta(int profundidad) {
    ExplicacionMotor e;
    e.hecha = PrologExplicar(idConsulta, profundidad, e.texto) == 1;
    if (!e.hecha) e.texto = excepcionMotor();
    return e;
}

std::string atomoCitado(const std::string& texto) {
    std::string atomo = "'";
    for (unsigned char c : texto) {
        if (c == '\'' || c == '\\') {
            atomo += '\\';
            atomo += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%X\\", unsigned(c));
            atomo += escape;
        } else {
            atomo += char(c);
        }
    }
    return atomo + "'";
}
