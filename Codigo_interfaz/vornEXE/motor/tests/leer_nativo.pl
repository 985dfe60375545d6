% The native reader of vorn.pl on a text, for the tests and the fuzz target that hold it against
% the reader in Prolog. The engine reads only files: the text goes to one of its own.
:- module(leer_nativo,
          [ leer_nativo/3             % +Texto, -Predicados, -Clausulas
          ]).

%!  leer_nativo(+Texto, -Predicados, -Clausulas) is semidet.
%   What lectura:leer_nativo_archivo/3 makes of a vorn.pl holding Texto in UTF-8.
leer_nativo(Texto, Predicados, Clausulas) :-
    tmp_file_stream(utf8, Archivo, Flujo),
    setup_call_cleanup(true,
                       ( call_cleanup(write(Flujo, Texto), close(Flujo)),
                         lectura:leer_nativo_archivo(Archivo, Predicados, Clausulas) ),
                       delete_file(Archivo)).
