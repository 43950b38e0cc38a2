// What the bridge writes for each engine, statement by statement: the
// program's own statements and the cases at the edges of every rewrite step.
// Expected texts are exact, blanks included; whether the engines accept them
// is checked in MotoresRealesTest.

#include "DialectoSql.h"

#include <gtest/gtest.h>

namespace corvan::dialecto {
namespace {

// One row of the translation table. Every text is a UTF-8 string literal, and each of the two
// expected texts must match the translator's output exactly, blanks and line breaks included.
struct Caso {
    // Becomes the generated test's name through the lambda at the instantiation, so it must be
    // unique within kCasos and use only letters, digits and underscores, as googletest requires of
    // parameter names.
    const char* nombre;
    // The statement as the program writes it, in SQL Server's dialect. It may hold letters outside
    // ASCII, such as 'Año', which reach the translator intact because the test reads it with
    // fromUtf8.
    const char* entrada;
    // Expected SQLite text. It is compared after toStdString, which yields UTF-8, so the
    // comparison is byte for byte against this literal.
    const char* sqlite;
    const char* postgres;  // nullptr: the same as sqlite
};

// googletest finds this overload by argument-dependent lookup and uses it wherever it prints a
// parameter. Without it, a failure report would dump the struct's raw bytes instead of the case's
// name; the full texts still appear in the EXPECT_EQ messages.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// Holds no state of its own; each instantiated test gets exactly one Caso through GetParam.
class CasoDeTraduccion : public ::testing::TestWithParam<Caso> {};

// Translates the same input once for each engine and checks two things for each: that the
// statement was classified as plain SQL, and that the text matches exactly.
TEST_P(CasoDeTraduccion, daElTextoEsperadoEnCadaMotor) {
    const Caso& c = GetParam();
    // The literals in kCasos are UTF-8 bytes, so fromUtf8 is needed for 'mueblería' or 'JOSÉ' to
    // arrive as those characters. A Latin-1 reading would give different characters and change
    // which collation rewrites the case expects.
    const QString entrada = QString::fromUtf8(c.entrada);
    // The two calls are independent of each other; only the engine argument differs, so any
    // difference between the two outputs comes from that argument alone.
    const SentenciaTraducida lite = Traducir(entrada, Motor::SQLite);
    const SentenciaTraducida pg = Traducir(entrada, Motor::Postgres);
    // Every case in this table must come back as plain SQL, not as an empty statement or a
    // procedure call. An input starting with exec would need a different test.
    EXPECT_EQ(lite.tipo, TipoSentencia::Sql);
    EXPECT_EQ(pg.tipo, TipoSentencia::Sql);
    // Both sides are std::string, so on a mismatch googletest prints the two full texts, which
    // makes a one-blank difference visible.
    EXPECT_EQ(lite.texto.toStdString(), std::string(c.sqlite));
    // For example, "top_tras_distinct" gives no PostgreSQL text, so both engines must produce
    // "SELECT DISTINCT a FROM t LIMIT 3".
    EXPECT_EQ(pg.texto.toStdString(), std::string(c.postgres ? c.postgres : c.sqlite));
}

// Cases are grouped by rewrite step. Rows give a separate PostgreSQL text where that engine's
// output differs: quoted names are lower-cased there ([Fecha] becomes "Fecha" on SQLite and
// "fecha" on PostgreSQL), getDate() and LIKE are rewritten only there, and a short date with a
// four-digit year, such as '31/12/1999 23:59:59', becomes ISO only on SQLite. A two-digit year,
// such as '7/3/26 9:05', becomes '2026-03-07 09:05:00' on both engines, while an impossible day
// like '31/02/2026' stays as written.
const Caso kCasos[] = {
    // Statements that need nothing pass through byte for byte.
    {"sin_nada_que_traducir_pasa_igual",
     "SELECT max( RETGAN_NRO) as ultimo FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG')",
     "SELECT max( RETGAN_NRO) as ultimo FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG')", nullptr},
    {"literales_y_comentarios_no_se_tocan",
     "SELECT 'TOP 1 with(nolock) dbo.x [y]', a /* TOP 5 getDate() [y] LIKE */ FROM t -- LIKE N'z'",
     "SELECT 'TOP 1 with(nolock) dbo.x [y]', a /* TOP 5 getDate() [y] LIKE */ FROM t -- LIKE N'z'", nullptr},
    {"texto_con_literal_abierto_pasa_igual", "SELECT TOP 1 a FROM [t] WHERE b = 'abc",
     "SELECT TOP 1 a FROM [t] WHERE b = 'abc", nullptr},

    // Table hints.
    {"nolock_pegado_con_top", "Select TOP 1 * from Control_Acceso  with(nolock) ",
     "Select * from Control_Acceso LIMIT 1 ", nullptr},
    {"nolock_antes_de_where", "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'X'",
     "SELECT VALOR, valoraux FROM TA_CONFIGURACION  WHERE CLAVE = 'X'", nullptr},
    {"nolock_espaciado_y_en_mayusculas", "SELECT a FROM t WITH ( NOLOCK )\r\nWHERE b = 1",
     "SELECT a FROM t\r\nWHERE b = 1", nullptr},
    {"nolock_sin_blancos_alrededor", "SELECT a FROM t WITH(NOLOCK)WHERE b = 1", "SELECT a FROM t WHERE b = 1",
     nullptr},
    {"lista_de_sugerencias",
     "SELECT a FROM t WITH (NOLOCK, READUNCOMMITTED) JOIN u WITH (INDEX(ix_u), UPDLOCK) ON t.k = u.k",
     "SELECT a FROM t JOIN u ON t.k = u.k", nullptr},
    {"nolock_sin_with_tras_tabla_y_alias", "SELECT x.a FROM t x (NOLOCK) INNER JOIN u (nolock) ON x.k = u.k",
     "SELECT x.a FROM t x INNER JOIN u ON x.k = u.k", nullptr},
    {"with_de_expresion_comun_queda", "WITH c (a) AS (SELECT 1) SELECT a FROM c",
     "WITH c (a) AS (SELECT 1) SELECT a FROM c", nullptr},
    {"columnas_con_nombre_de_sugerencia_quedan", "INSERT INTO t (nolock, index) VALUES (1, 2)",
     "INSERT INTO t (nolock, index) VALUES (1, 2)", nullptr},

    // Schema and administration prefixes.
    {"dbo_en_nombres_y_corchetes",
     "SELECT dbo.V_TA_Tareas.PorUd FROM dbo.V_TA_Tareas JOIN [dbo].[V_MV_Cpte] a ON a.ID = 1",
     "SELECT V_TA_Tareas.PorUd FROM V_TA_Tareas JOIN \"V_MV_Cpte\" a ON a.ID = 1",
     "SELECT V_TA_Tareas.PorUd FROM V_TA_Tareas JOIN \"v_mv_cpte\" a ON a.ID = 1"},
    {"dbo_de_otra_base_queda", "SELECT a FROM Base.dbo.T", "SELECT a FROM Base.dbo.T", nullptr},
    {"prefijo_admin", "INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('0007','CAJA 7')",
     "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('0007','CAJA 7')", nullptr},
    {"prefijo_admin_en_mayusculas_y_corchetes",
     "SELECT Descripcion FROM @ADMIN_V_TA_Cajas JOIN [@admin_X] ON 1 = 1 WHERE @Admin = 1",
     "SELECT Descripcion FROM V_TA_Cajas JOIN \"X\" ON 1 = 1 WHERE @Admin = 1",
     "SELECT Descripcion FROM V_TA_Cajas JOIN \"x\" ON 1 = 1 WHERE @Admin = 1"},

    // Quoting.
    {"identificadores_citados", "SELECT [Fecha], [a]]b], \"Nom\"\"bre\" FROM [Mis Datos]",
     "SELECT \"Fecha\", \"a]b\", \"Nom\"\"bre\" FROM \"Mis Datos\"",
     "SELECT \"fecha\", \"a]b\", \"nom\"\"bre\" FROM \"mis datos\""},
    {"prefijo_unicode", "SELECT N'Año', n'x''y' FROM t", "SELECT 'Año', 'x''y' FROM t", nullptr},

    // TOP.
    {"pagina_del_grid",
     "SELECT  CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], CONVERT(decimal(10,2),[Importe]) AS [Importe], [Nombre], [ID]"
     "  FROM (SELECT TOP 50 *  FROM Movimientos WHERE ID NOT IN (SELECT TOP 100 ID FROM Movimientos  WHERE Importe > "
     "0  ORDER BY [Nombre] ASC)  and Importe > 0 ORDER BY [Nombre] ASC) AS Paginacion  WHERE Importe > 0  ORDER BY "
     "[Nombre] ASC",
     "SELECT  strftime('%d/%m/%Y', \"Fecha\") AS \"Fecha\", ROUND(\"Importe\", 2) AS \"Importe\", \"Nombre\", \"ID\""
     "  FROM (SELECT *  FROM Movimientos WHERE ID NOT IN (SELECT ID FROM Movimientos  WHERE Importe > 0  ORDER BY "
     "\"Nombre\" ASC LIMIT 100)  and Importe > 0 ORDER BY \"Nombre\" ASC LIMIT 50) AS Paginacion  WHERE Importe > 0  "
     "ORDER BY \"Nombre\" ASC",
     "SELECT  to_char(\"fecha\", 'DD/MM/YYYY') AS \"fecha\", CAST(\"importe\" AS numeric(10,2)) AS \"importe\", "
     "\"nombre\", \"id\"  FROM (SELECT *  FROM Movimientos WHERE ID NOT IN (SELECT ID FROM Movimientos  WHERE "
     "Importe > 0  ORDER BY \"nombre\" ASC LIMIT 100)  and Importe > 0 ORDER BY \"nombre\" ASC LIMIT 50) AS "
     "Paginacion  WHERE Importe > 0  ORDER BY \"nombre\" ASC"},
    {"primera_pagina_sin_where",
     "SELECT  [Nombre]  FROM (SELECT TOP 4 *  FROM Movimientos WHERE ID NOT IN (SELECT TOP 0 ID FROM Movimientos   "
     "ORDER BY [Nombre] ASC)   ORDER BY [Nombre] ASC) AS Paginacion   ORDER BY [Nombre] ASC",
     "SELECT  \"Nombre\"  FROM (SELECT *  FROM Movimientos WHERE ID NOT IN (SELECT ID FROM Movimientos   ORDER BY "
     "\"Nombre\" ASC LIMIT 0)   ORDER BY \"Nombre\" ASC LIMIT 4) AS Paginacion   ORDER BY \"Nombre\" ASC",
     "SELECT  \"nombre\"  FROM (SELECT *  FROM Movimientos WHERE ID NOT IN (SELECT ID FROM Movimientos   ORDER BY "
     "\"nombre\" ASC LIMIT 0)   ORDER BY \"nombre\" ASC LIMIT 4) AS Paginacion   ORDER BY \"nombre\" ASC"},
    {"top_entre_parentesis", "SELECT TOP (5) a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a LIMIT 5", nullptr},
    {"top_tras_distinct", "SELECT DISTINCT TOP 3 a FROM t", "SELECT DISTINCT a FROM t LIMIT 3", nullptr},
    {"top_antes_de_punto_y_coma_y_comentario", "SELECT TOP 2 a FROM t ; -- fin", "SELECT a FROM t LIMIT 2 ; -- fin",
     nullptr},
    {"top_dentro_de_exists", "SELECT a FROM t WHERE EXISTS (SELECT TOP 1 1 FROM u WHERE u.k = t.k) ORDER BY a",
     "SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.k LIMIT 1) ORDER BY a", nullptr},
    {"top_en_dos_niveles", "SELECT TOP 1 a FROM (SELECT TOP 2 a FROM t ORDER BY a DESC) x ORDER BY a",
     "SELECT a FROM (SELECT a FROM t ORDER BY a DESC LIMIT 2) x ORDER BY a LIMIT 1", nullptr},
    {"top_percent_queda", "SELECT TOP 10 PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t", nullptr},
    // Found by fuzzing: only the first of two TOPs moved, and the next
    // translation moved the other. Neither moves now.
    {"dos_top_seguidos_quedan", "SELECT TOP 1 TOP 1 x FROM t", "SELECT TOP 1 TOP 1 x FROM t", nullptr},

    // Functions.
    {"fecha_del_servidor", "select  getDate() as fecha", "select  getDate() as fecha",
     "select  LOCALTIMESTAMP(0) as fecha"},
    {"getdate_espaciado", "SELECT a FROM t WHERE f < GETDATE ( )", "SELECT a FROM t WHERE f < GETDATE ( )",
     "SELECT a FROM t WHERE f < LOCALTIMESTAMP(0)"},
    {"identidad", "SELECT SCOPE_IDENTITY(), @@IDENTITY", "SELECT last_insert_rowid(), last_insert_rowid()",
     "SELECT lastval(), lastval()"},
    {"len_e_isnull", "SELECT LEN(Nombre), ISNULL(a, 0), [Len] FROM t",
     "SELECT LENGTH(RTRIM(Nombre)), COALESCE(a, 0), \"Len\" FROM t",
     "SELECT LENGTH(RTRIM(Nombre)), COALESCE(a, 0), \"len\" FROM t"},
    {"like_sin_mayusculas", "SELECT a FROM t WHERE a LIKE 'x%' AND b NOT LIKE '%Y'",
     "SELECT a FROM t WHERE a LIKE 'x%' AND b NOT LIKE '%Y'", "SELECT a FROM t WHERE a ILIKE 'x%' COLLATE \"und-x-icu\" AND b NOT ILIKE '%Y' COLLATE \"und-x-icu\""},
    // SQLite: text that NOCASE and the program's rule may compare apart (a
    // letter outside ASCII, trailing blanks) carries the program's collation;
    // plain ASCII stays on the NOCASE indexes; LIKE has its own function.
    {"colacion_del_programa",
     "SELECT a FROM t WHERE n = 'mueblería' AND 'JOSÉ' <> n AND u = 'sa ' AND c = 'ABC' AND d LIKE 'ñ%' "
     "AND e = N'Ñ'",
     "SELECT a FROM t WHERE (n = 'mueblería' COLLATE TQ_CI AND n >= 'muebler' AND n < 'muebles') AND 'JOSÉ' COLLATE "
     "TQ_CI <> n AND (u = 'sa ' COLLATE TQ_CI AND u >= 'sa' AND u < 'sb') AND c = 'ABC' AND d LIKE 'ñ%' AND e = 'Ñ' "
     "COLLATE TQ_CI",
     "SELECT a FROM t WHERE n = 'mueblería' AND 'JOSÉ' <> n AND u = 'sa ' AND c = 'ABC' AND d ILIKE 'ñ%' COLLATE "
     "\"und-x-icu\" AND e = 'Ñ'"},
    {"colacion_del_programa_sin_acotar",
     "UPDATE t SET n = 'José', m = 'x' WHERE upper(n) = 'JOSÉ' OR t.k = 'ü'",
     "UPDATE t SET n = 'José' COLLATE TQ_CI, m = 'x' WHERE upper(n) = 'JOSÉ' COLLATE TQ_CI OR t.k = 'ü' COLLATE TQ_CI",
     "UPDATE t SET n = 'José', m = 'x' WHERE upper(n) = 'JOSÉ' OR t.k = 'ü'"},
    {"colacion_del_programa_en_in",
     "SELECT a FROM t WHERE t.n IN ('A', 'Á') AND m NOT IN ('x', 'é ', 'ü') AND k IN ('A', 'B')",
     "SELECT a FROM t WHERE t.n COLLATE TQ_CI IN ('A', 'Á') AND m COLLATE TQ_CI NOT IN ('x', 'é ', 'ü') AND k IN ('A', 'B')",
     "SELECT a FROM t WHERE t.n IN ('A', 'Á') AND m NOT IN ('x', 'é ', 'ü') AND k IN ('A', 'B')"},
    // The collation goes after the pattern's first term, whatever it is.
    {"like_con_patron_compuesto",
     "SELECT a FROM t WHERE a LIKE N'%x' + b AND a LIKE t.b AND a LIKE (b + '%') AND a LIKE UPPER(b) ESCAPE '!'",
     "SELECT a FROM t WHERE a LIKE '%x' + b AND a LIKE t.b AND a LIKE (b + '%') AND a LIKE UPPER(b) ESCAPE '!'",
     "SELECT a FROM t WHERE a ILIKE '%x' COLLATE \"und-x-icu\" + b AND a ILIKE t.b COLLATE \"und-x-icu\" AND a ILIKE (b + '%') COLLATE \"und-x-icu\" AND a ILIKE "
     "UPPER(b) COLLATE \"und-x-icu\" ESCAPE '!'"},

    // CONVERT and CAST.
    {"convert_fecha_con_anio_corto", "SELECT CONVERT(varchar(8), Fecha, 3) FROM t",
     "SELECT replace(replace(strftime('%d/%m/#%Y', Fecha), '#19', ''), '#20', '') FROM t",
     "SELECT to_char(Fecha, 'DD/MM/YY') FROM t"},
    {"convert_hora", "SELECT CONVERT(char(8), f, 108) FROM t", "SELECT strftime('%H:%M:%S', f) FROM t",
     "SELECT to_char(f, 'HH24:MI:SS') FROM t"},
    {"convert_a_texto_sin_estilo",
     "SELECT CONVERT(NVARCHAR, ID), CONVERT(varchar(10), ID), CONVERT(nchar(3), ID), CONVERT(nvarchar(max), ID) FROM t",
     "SELECT CAST(ID AS TEXT), CAST(ID AS TEXT), CAST(ID AS TEXT), CAST(ID AS TEXT) FROM t",
     "SELECT CAST(ID AS text), CAST(ID AS varchar(10)), CAST(ID AS char(3)), CAST(ID AS text) FROM t"},
    {"convert_a_numeros",
     "SELECT CONVERT(decimal(10,2), a), CONVERT(numeric(8), a), CONVERT(money, a), CONVERT(int, a), "
     "CONVERT(bigint, a) FROM t",
     "SELECT ROUND(a, 2), ROUND(a, 0), ROUND(a, 4), CAST(a AS INTEGER), CAST(a AS INTEGER) FROM t",
     "SELECT CAST(a AS numeric(10,2)), CAST(a AS numeric(8,0)), CAST(a AS numeric(19,4)), CAST(a AS integer), "
     "CAST(a AS bigint) FROM t"},
    {"convert_a_fechas", "SELECT CONVERT(datetime, f), CONVERT(datetime, '31/03/26', 103), CONVERT(date, f + 1) FROM t",
     "SELECT f, '2026-03-31', date(f + 1) FROM t",
     "SELECT CAST(f AS timestamp), CAST('2026-03-31' AS timestamp), CAST(f + 1 AS date) FROM t"},
    {"convert_anidado", "SELECT CONVERT(NVARCHAR, CONVERT(datetime, [F]), 103) FROM t",
     "SELECT strftime('%d/%m/%Y', \"F\") FROM t", "SELECT to_char(CAST(\"f\" AS timestamp), 'DD/MM/YYYY') FROM t"},
    {"convert_con_un_solo_argumento_queda", "SELECT CONVERT(a) FROM t", "SELECT CONVERT(a) FROM t", nullptr},
    {"cast_con_tipos_de_sql_server",
     "SELECT CAST(a AS nvarchar(20)), CAST(a AS int), CAST(f AS datetime), CAST(a AS money), CAST(b AS bit) FROM t",
     "SELECT CAST(a AS TEXT), CAST(a AS int), f, ROUND(a, 4), CAST(b AS INTEGER) FROM t",
     "SELECT CAST(a AS varchar(20)), CAST(a AS int), CAST(f AS timestamp), CAST(a AS numeric(19,4)), "
     "CAST(b AS boolean) FROM t"},
    {"filtro_de_texto_del_grid", " CONVERT(NVARCHAR,[Nombre]) LIKE '%o''b%'",
     " CAST(\"Nombre\" AS TEXT) LIKE '%o''b%'", " CAST(\"nombre\" AS text) ILIKE '%o''b%' COLLATE \"und-x-icu\""},

    // DELETE and INSERT without FROM / INTO.
    {"delete_sin_from", "DELETE V_MV_CORVAN WHERE LIQUIDACION =5", "DELETE FROM V_MV_CORVAN WHERE LIQUIDACION =5",
     nullptr},
    {"delete_con_from_queda", "delete from t where a = 1", "delete from t where a = 1", nullptr},
    {"insert_sin_into", "INSERT Control_Acceso (Maquina) VALUES ('A')",
     "INSERT INTO Control_Acceso (Maquina) VALUES ('A')", nullptr},

    // Short dates.
    {"fechas_cortas_en_literales",
     "INSERT INTO t (f, g, h, i, j) VALUES ('7/3/26 9:05', '31/12/1999 23:59:59', '31/02/2026', '01/03/2026 ', "
     "'x01/03/2026')",
     "INSERT INTO t (f, g, h, i, j) VALUES ('2026-03-07 09:05:00', '1999-12-31 23:59:59', '31/02/2026', "
     "'01/03/2026 ', 'x01/03/2026')",
     "INSERT INTO t (f, g, h, i, j) VALUES ('2026-03-07 09:05:00', '31/12/1999 23:59:59', '31/02/2026', "
     "'01/03/2026 ', 'x01/03/2026')"},
    // SQL Server's two-digit-year cut-off: 49 is 2049, 50 is 1950.
    {"anio_corto_49_y_50", "SELECT a FROM t WHERE f BETWEEN '01/01/50' AND '31/12/49 23:59'",
     "SELECT a FROM t WHERE f BETWEEN '1950-01-01' AND '2049-12-31 23:59:00'", nullptr},

    // Statements of the program not shown above.
    {"tareas_del_usuario",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER "
     "JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'SA ') AND (TA_MENU.Proceso LIKE "
     "'%CORVAN%')",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS INNER JOIN TA_MENU ON "
     "TA_TAREAS.TAREA = TA_MENU.Clave  WHERE ((TA_TAREAS.USUARIO = 'SA ' COLLATE TQ_CI AND TA_TAREAS.USUARIO >= 'sa' AND "
     "TA_TAREAS.USUARIO < 'sb')) AND (TA_MENU.Proceso LIKE '%CORVAN%')",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS INNER JOIN TA_MENU ON "
     "TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'SA ') AND (TA_MENU.Proceso ILIKE '%CORVAN%' COLLATE \"und-x-icu\")"},
    {"comisiones_del_periodo",
     "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
     "dbo.V_TA_Tareas.ComisionPorc, dbo.V_TA_Tareas.ComisionImporte,b.Cantidad, dbo.V_TA_Tareas.ComisionPorcDest , "
     "dbo.V_TA_Tareas.ComisionImporteDest, dbo.V_TA_Tareas.PorUd  FROM dbo.V_MV_Cpte a INNER JOIN  dbo.V_MV_CpteTareas "
     "b ON a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN  dbo.V_TA_Tareas ON b.IDTAREA = "
     "dbo.V_TA_Tareas.IdTarea  WHERE FECHA >= '01/03/2026' and FECHA <= '31/03/26' AND UNEGOCIO = '0001' order by "
     "a.Fecha, a.tc, a.idcomprobante ",
     "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
     "V_TA_Tareas.ComisionPorc, V_TA_Tareas.ComisionImporte,b.Cantidad, V_TA_Tareas.ComisionPorcDest , "
     "V_TA_Tareas.ComisionImporteDest, V_TA_Tareas.PorUd  FROM V_MV_Cpte a INNER JOIN  V_MV_CpteTareas b ON a.TC = "
     "b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN  V_TA_Tareas ON b.IDTAREA = V_TA_Tareas.IdTarea  WHERE "
     "FECHA >= '2026-03-01' and FECHA <= '2026-03-31' AND UNEGOCIO = '0001' order by a.Fecha, a.tc, a.idcomprobante ",
     "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
     "V_TA_Tareas.ComisionPorc, V_TA_Tareas.ComisionImporte,b.Cantidad, V_TA_Tareas.ComisionPorcDest , "
     "V_TA_Tareas.ComisionImporteDest, V_TA_Tareas.PorUd  FROM V_MV_Cpte a INNER JOIN  V_MV_CpteTareas b ON a.TC = "
     "b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN  V_TA_Tareas ON b.IDTAREA = V_TA_Tareas.IdTarea  WHERE "
     "FECHA >= '01/03/2026' and FECHA <= '2026-03-31' AND UNEGOCIO = '0001' order by a.Fecha, a.tc, a.idcomprobante "},
};

// Registers one test per element of kCasos, named after its nombre, for example
// Sentencias/CasoDeTraduccion.daElTextoEsperadoEnCadaMotor/prefijo_unicode. googletest rejects a
// duplicate or malformed name, so adding a row means choosing a fresh name.
INSTANTIATE_TEST_SUITE_P(Sentencias, CasoDeTraduccion, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace corvan::dialecto
