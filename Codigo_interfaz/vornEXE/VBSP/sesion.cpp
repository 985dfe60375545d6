// The engine session: the order of the engine calls that load the engine and browse a goal's
// answers, and what each failure leaves for the caller.
#include "sesion.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "clausula_nombrada.h"
#include "modulos_motor.h"
#include "vbsp.h"

namespace {

// The reason for the engine call that has just failed. Fetch it before making another call, which
// may replace it.
std::string excepcionMotor() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

// archivo stays empty for the steps that concern no single file.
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
    // The folders are compared as text, so another spelling of the same folder takes the full
    // path. From "/tmp/p" the goal is leer_programa('/tmp/p/vorn.pl').
    if (carpetaPrograma == carpetaAplicacion)
        return "leer_programa(app('" + std::string(programaCompiladoMotor) + "'))";
    return "leer_programa(" + atomoCitado(carpetaPrograma + "/" + programaCompiladoMotor) + ")";
}

CargaMotor SesionMotor::cargarMotor() {
    if (PrologInit(carpetaAplicacion) != 1)
        return fallo(CargaMotor::arranque);
    // Set explicitly because an earlier load may have left this session's own limit in the bridge.
    // A session without a limit leaves the bridge's as it finds it.
    if (limiteSegundos)
        PrologFijarLimiteTiempo(limiteTiempoSegundos);
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail(objetivoCargarModulo(modulo)) != 1)
            return fallo(CargaMotor::modulo, modulo);
    // Only now, so that a short limit can't break off the modules' load. It stays in force for the
    // goals that follow.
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
    // Until here the text has travelled only as a quoted atom; this call is the first to take it
    // as a goal. When the check above refuses it, idConsulta keeps its earlier value.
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
    // A failure here, such as a value too large to write, ends only this reading: the search keeps
    // its place and siguienteRespuesta can go on.
    if (PrologGetString(idConsulta, "A", r.texto) != 1)
        return excepcion(RespuestaMotor::lectura);
    return r;
}

ExplicacionMotor SesionMotor::explicarRespuesta(int profundidad) {
    ExplicacionMotor e;
    e.hecha = PrologExplicar(idConsulta, profundidad, e.texto) == 1;
    if (!e.hecha) {
        e.texto = excepcionMotor();
        return e;
    }
    try {
        // With an empty table the explanation still succeeds, just without lines.
        e.texto = explicacionConLineas(e.texto, clausulas.lineas);
    } catch (const ExplicacionIlegible& error) {
        e = {false, std::string("the engine's explanation can't be read: ") + error.what()};
    }
    return e;
}

std::string SesionMotor::nombrarPorLinea(std::string mensaje) const {
    const std::size_t n = clausulaNombrada(mensaje);
    if (n >= 1 && n <= clausulas.lineas.size() && n <= clausulas.textos.size())
        mensaje = conLineaDeClausula(mensaje, clausulas.lineas[n - 1], clausulas.textos[n - 1]);
    return mensaje;
}

// Each step is rebuilt with "line" after "clause", walked without recursion: an explanation
// may nest a thousand steps deep.
std::string explicacionConLineas(std::string_view json, const std::vector<int>& lineas) {
    using Json = nlohmann::ordered_json;
    Json documento;
    try {
        documento = Json::parse(json);
    } catch (const Json::parse_error& error) {
        throw ExplicacionIlegible(error.what());
    }
    // A root that is not an object gets the same end() as a missing "steps", so one test refuses
    // both.
    const auto pasos = documento.is_object() ? documento.find("steps") : documento.end();
    if (pasos == documento.end() || !pasos->is_array()) throw ExplicacionIlegible("it has no steps");
    // These pointers lead into documento. They hold because no array changes size during the walk
    // and a step is replaced before its children are queued.
    std::vector<Json*> pendientes;
    for (Json& paso : *pasos) pendientes.push_back(&paso);
    while (!pendientes.empty()) {
        Json& paso = *pendientes.back();
        pendientes.pop_back();
        if (!paso.is_object()) continue;
        const auto clausula = paso.find("clause");
        if (clausula != paso.end() && clausula->is_number_unsigned()) {
            const auto n = clausula->get<std::uint64_t>();
            if (n >= 1 && n <= lineas.size()) {
                // A new member of an ordered object goes at its end, so putting "line" right after
                // "clause" takes a new object.
                Json conLinea = Json::object();
                for (auto& [clave, valor] : paso.items()) {
                    // A "line" already there is dropped, or it could overwrite the table's.
                    if (clave == "line") continue;
                    // Moved, since "children" may hold a whole subtree.
                    conLinea[clave] = std::move(valor);
                    if (clave == "clause") conLinea["line"] = lineas[n - 1];
                }
                paso = std::move(conLinea);
            }
        }
        // Looked up after the replacement, which leaves earlier iterators into the step useless.
        // Steps that got no line are walked too.
        if (const auto hijos = paso.find("children"); hijos != paso.end() && hijos->is_array())
            for (Json& hijo : *hijos) pendientes.push_back(&hijo);
    }
    return documento.dump();
}

std::string atomoCitado(const std::string& texto) {
    std::string atomo = "'";
    // Unsigned, so that UTF-8 bytes from 0x80 up don't pass for control characters.
    for (unsigned char c : texto) {
        if (c == '\'' || c == '\\') {
            atomo += '\\';
            atomo += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            // The closing backslash ends the hex digits: a line feed before "A" gives \xA\A, not
            // one longer code.
            std::snprintf(escape, sizeof escape, "\\x%X\\", unsigned(c));
            atomo += escape;
        } else {
            atomo += char(c);
        }
    }
    return atomo + "'";
}
