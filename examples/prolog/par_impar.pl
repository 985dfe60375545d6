par(0).
impar(X) :- \+ par(X).
