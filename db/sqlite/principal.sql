-- Main database of the suite, SQLite.
--
-- Declared types are the ones the data layer maps to field types: VARCHAR(n)
-- (sized text), TEXT (long text), DECIMAL(18,4) (amounts; SQLite keeps them
-- as REAL, the data layer rounds to four decimals when it reads them), DATE
-- and DATETIME (ISO text 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss'), INTEGER,
-- SMALLINT, BOOLEAN. Text columns are COLLATE NOCASE, a collation every
-- SQLite knows, so that any SQLite tool can check, compact, query and repair
-- the file. The program compares text as SQL Server does: without regard to
-- case for every letter ('MUEBLERÍA' = 'mueblería'), with accents counting,
-- and ignoring trailing blanks in an equality. NOCASE gives the same answer
-- for plain ASCII text, which is what keys are; where a statement compares
-- other text the data layer names the program's own collation, TQ_CI,
-- registered on its connections (with a LIKE that ignores case the same way).

-- Business units (agencies).
CREATE TABLE V_TA_UNIDADNEGOCIO (
    CODIGO       VARCHAR(4)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(60) COLLATE NOCASE NOT NULL
);

-- Task kinds and the commissions an agency earns on them. CONCEPTO says which
-- amount-by-concept column of TQ_TAREAS_ENCOMIENDAS a line adds to: 'FLETE',
-- 'SEGURO' or 'OTROS'. A null commission value counts as "not above zero".
-- No column here may be called FECHA, UNEGOCIO, UNEGOCIO_DESTINO, TC or
-- IDCOMPROBANTE: the recalculation statement names those unqualified over a
-- join of vouchers, task lines and task kinds.
CREATE TABLE V_TA_TAREAS (
    IDTAREA              VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION          VARCHAR(60) COLLATE NOCASE,
    CONCEPTO             VARCHAR(10) COLLATE NOCASE NOT NULL
                         CHECK (CONCEPTO IN ('FLETE', 'SEGURO', 'OTROS')),
    COMISIONPORC         DECIMAL(9,4),
    COMISIONIMPORTE      DECIMAL(18,4),
    COMISIONPORCDEST     DECIMAL(9,4),
    COMISIONIMPORTEDEST  DECIMAL(18,4),
    PORUD                SMALLINT
);

-- Vouchers. TC: 'RM', 'FC', 'TK', 'TKFC', 'GF', 'FP' and the payment vouchers
-- 'OPG', 'PG'. CVTA: 'ZCON' cash, 'ZDST' paid at destination, 'ZCTA' current
-- account. RETGAN_NRO: the issuing unit's settlement that covers the voucher,
-- 0 for none. RETGAN_NRO_DEST: for a voucher paid at destination ('ZDST') and
-- delivered by another unit, the delivering unit's settlement that covers it
-- (that unit collected the money and earns the destination commission), 0 for
-- none. The two settlements are independent of each other.
CREATE TABLE V_MV_CPTE (
    TC                VARCHAR(4)  COLLATE NOCASE NOT NULL,
    IDCOMPROBANTE     VARCHAR(20) COLLATE NOCASE NOT NULL,
    FECHA             DATE NOT NULL,
    UNEGOCIO          VARCHAR(4)  COLLATE NOCASE NOT NULL,
    UNEGOCIO_DESTINO  VARCHAR(4)  COLLATE NOCASE,
    CVTA              VARCHAR(4)  COLLATE NOCASE,
    REMITENTE         VARCHAR(60) COLLATE NOCASE,
    DESTINATARIO      VARCHAR(60) COLLATE NOCASE,
    NETO              DECIMAL(18,4),
    IVA               DECIMAL(18,4),
    TOTAL             DECIMAL(18,4),
    RETGAN_NRO        INTEGER NOT NULL DEFAULT 0,
    RETGAN_NRO_DEST   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, IDCOMPROBANTE)
);
CREATE INDEX IX_V_MV_CPTE_UNEGOCIO_FECHA ON V_MV_CPTE (UNEGOCIO, FECHA);
CREATE INDEX IX_V_MV_CPTE_DESTINO_FECHA ON V_MV_CPTE (UNEGOCIO_DESTINO, FECHA);
CREATE INDEX IX_V_MV_CPTE_RETGAN_NRO ON V_MV_CPTE (RETGAN_NRO);
CREATE INDEX IX_V_MV_CPTE_RETGAN_NRO_DEST ON V_MV_CPTE (RETGAN_NRO_DEST);

-- Task lines of a voucher. VALORHORA_S_IVA is the line's net amount, the base
-- of the percentage commissions; COMORIG and COMDEST are the commissions of
-- the issuing and of the delivering unit, written by the recalculation.
CREATE TABLE V_MV_CPTETAREAS (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    TC               VARCHAR(4)  COLLATE NOCASE NOT NULL,
    IDCOMPROBANTE    VARCHAR(20) COLLATE NOCASE NOT NULL,
    IDTAREA          VARCHAR(10) COLLATE NOCASE REFERENCES V_TA_TAREAS (IDTAREA),
    CANTIDAD         DECIMAL(18,4),
    COSTO            DECIMAL(18,4),
    VALORHORA_S_IVA  DECIMAL(18,4),
    COMORIG          DECIMAL(18,4) DEFAULT 0,
    COMDEST          DECIMAL(18,4) DEFAULT 0,
    FOREIGN KEY (TC, IDCOMPROBANTE) REFERENCES V_MV_CPTE (TC, IDCOMPROBANTE)
);
CREATE INDEX IX_V_MV_CPTETAREAS_CPTE ON V_MV_CPTETAREAS (TC, IDCOMPROBANTE);

-- Recorded settlements, one row each; annulling deletes the row.
CREATE TABLE V_MV_CORVAN (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    LIQUIDACION  INTEGER NOT NULL UNIQUE,
    FECHA        DATE,
    USUARIO      VARCHAR(50) COLLATE NOCASE,
    ANULADO      SMALLINT NOT NULL DEFAULT 0,
    UNEGOCIO     VARCHAR(4)  COLLATE NOCASE
);

-- The figures a settlement was recorded with: its totals block as the
-- operator saw it (each summary amount, the voucher count, the period), one
-- row per recorded settlement, written in the recording's transaction.
CREATE TABLE V_MV_CORVAN_CIFRAS (
    LIQUIDACION   INTEGER NOT NULL PRIMARY KEY,
    UNEGOCIO      VARCHAR(4) COLLATE NOCASE,
    FECHA_DESDE   DATE,
    FECHA_HASTA   DATE,
    COMPROBANTES  INTEGER NOT NULL,
    NETO          DECIMAL(18,4) NOT NULL,
    IVA           DECIMAL(18,4) NOT NULL,
    TOTAL         DECIMAL(18,4) NOT NULL,
    CTA_CTE       DECIMAL(18,4) NOT NULL,
    PAGO_DEST     DECIMAL(18,4) NOT NULL,
    COBRADO       DECIMAL(18,4) NOT NULL,
    COMISION      DECIMAL(18,4) NOT NULL,
    A_RENDIR      DECIMAL(18,4) NOT NULL
);

-- Annulled settlements: the settlement row and its recorded figures (empty
-- for a settlement recorded before figures were kept), with who annulled it
-- and when. A number annulled more than once has one row per annulment.
CREATE TABLE V_MV_CORVAN_ANULADAS (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    LIQUIDACION   INTEGER NOT NULL,
    FECHA         DATE,
    USUARIO       VARCHAR(50) COLLATE NOCASE,
    UNEGOCIO      VARCHAR(4)  COLLATE NOCASE,
    FECHA_DESDE   DATE,
    FECHA_HASTA   DATE,
    COMPROBANTES  INTEGER,
    NETO          DECIMAL(18,4),
    IVA           DECIMAL(18,4),
    TOTAL         DECIMAL(18,4),
    CTA_CTE       DECIMAL(18,4),
    PAGO_DEST     DECIMAL(18,4),
    COBRADO       DECIMAL(18,4),
    COMISION      DECIMAL(18,4),
    A_RENDIR      DECIMAL(18,4),
    ANULADA_POR   VARCHAR(50) COLLATE NOCASE,
    ANULADA_EL    DATETIME NOT NULL
);
CREATE INDEX IX_V_MV_CORVAN_ANULADAS_LIQUIDACION ON V_MV_CORVAN_ANULADAS (LIQUIDACION);

-- Key-value settings.
CREATE TABLE TA_CONFIGURACION (
    CLAVE            VARCHAR(50)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    VALOR            VARCHAR(255) COLLATE NOCASE,
    VALORAUX         VARCHAR(255) COLLATE NOCASE,
    GRUPO            VARCHAR(50)  COLLATE NOCASE,
    POLITICANEGOCIO  BOOLEAN
);

CREATE TABLE TA_USUARIOS (
    NOMBRE           VARCHAR(50)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    UNEGOCIO         VARCHAR(4)   COLLATE NOCASE,
    NOMBRE_COMPLETO  VARCHAR(100) COLLATE NOCASE
);

-- Access log: one row per run of a program of the suite.
CREATE TABLE CONTROL_ACCESO (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    MAQUINA        VARCHAR(50)  COLLATE NOCASE,
    USUARIO        VARCHAR(50)  COLLATE NOCASE,
    FORMULARIO     VARCHAR(50)  COLLATE NOCASE,
    TAREA          VARCHAR(100) COLLATE NOCASE,
    INGRESO        DATETIME,
    EGRESO         DATETIME,
    NOMBREUSUARIO  VARCHAR(50)  COLLATE NOCASE
);

-- Menu entries granted to users. The access log looks the user up with the
-- login as typed followed by one blank, which SQL Server ignores in an
-- equality, as it ignores case; the program's collation does both.
CREATE TABLE TA_TAREAS (
    USUARIO  VARCHAR(50) COLLATE NOCASE NOT NULL,
    TAREA    VARCHAR(20) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);

CREATE TABLE TA_MENU (
    CLAVE    VARCHAR(20)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    PROCESO  VARCHAR(100) COLLATE NOCASE,
    NOMBRE   VARCHAR(100) COLLATE NOCASE
);

-- Failed database scripts.
CREATE TABLE AUX_ERR (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    PROCESO      VARCHAR(50)  COLLATE NOCASE,
    FECHA        DATETIME,
    ERROR        INTEGER,
    DESCRIPCION  VARCHAR(250) COLLATE NOCASE,
    SQL          TEXT,
    PC           VARCHAR(50)  COLLATE NOCASE,
    USUARIO      VARCHAR(50)  COLLATE NOCASE
);

-- Per-user grid preferences.
CREATE TABLE TA_CONFIG_FORM (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    FORMULARIO  VARCHAR(100) COLLATE NOCASE,
    USUARIO     VARCHAR(50)  COLLATE NOCASE,
    TIPOOBJETO  VARCHAR(50)  COLLATE NOCASE,
    NOMBRE      VARCHAR(50)  COLLATE NOCASE,
    PROPIEDAD   VARCHAR(50)  COLLATE NOCASE,
    DATAFIELD   VARCHAR(50)  COLLATE NOCASE,
    VALOR       TEXT
);
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE);

-- Cash desks.
CREATE TABLE V_TA_CAJAS (
    IDCAJAS      VARCHAR(4)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(60) COLLATE NOCASE
);

-- Vendors, and the additional data of customer accounts (vendor and zone),
-- which the datasheet's actions assign.
CREATE TABLE V_TA_VENDEDORES (
    CODIGO       VARCHAR(4)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(60) COLLATE NOCASE
);

CREATE TABLE MA_CUENTASADIC (
    CODIGO      VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    NOMBRE      VARCHAR(60) COLLATE NOCASE,
    IDVENDEDOR  VARCHAR(4)  COLLATE NOCASE,
    ZONA        VARCHAR(30) COLLATE NOCASE
);

-- SQLite has no stored procedures. Each row holds the body of one: a single
-- SELECT whose arguments are the parameters ?1, ?2, ... in the order of the
-- call. The data layer runs it for "exec NAME 'a', 'b', ..." with the
-- arguments bound, never spliced into the text.
CREATE TABLE TQ_PROCEDIMIENTOS (
    NOMBRE  VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY,
    CUERPO  TEXT NOT NULL
);
