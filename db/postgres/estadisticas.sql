-- Statistics database of the suite (TQ_ESTADISTICAS), PostgreSQL: its own
-- key-value settings, such as the command time-out (TIMEOUT). The key column
-- compares without regard to case, as the program reads "TimeOut".
CREATE COLLATION IF NOT EXISTS tq_ci (
    provider = icu, locale = 'und-u-ks-level2', deterministic = false);

CREATE TABLE ta_configuracion (
    clave            varchar(50) COLLATE tq_ci NOT NULL PRIMARY KEY,
    valor            varchar(255),
    valoraux         varchar(255),
    grupo            varchar(50),
    politicanegocio  boolean
);
