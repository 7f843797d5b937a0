# Writes a schema text as a C++ string literal, for a result file the program creates itself
# when a population lacks it. Run as: cmake -DIN=esquema.sql -DOUT=esquema.inc -P embed_schema.cmake
file(READ ${IN} text)
file(WRITE ${OUT} "R\"esquema(${text})esquema\"\n")
