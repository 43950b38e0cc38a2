-- Statistics database of the suite (TQ_ESTADISTICAS), SQLite: its own
-- key-value settings, such as the command time-out (TIMEOUT).
CREATE TABLE TA_CONFIGURACION (
    CLAVE            VARCHAR(50)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    VALOR            VARCHAR(255) COLLATE NOCASE,
    VALORAUX         VARCHAR(255) COLLATE NOCASE,
    GRUPO            VARCHAR(50)  COLLATE NOCASE,
    POLITICANEGOCIO  BOOLEAN
);
